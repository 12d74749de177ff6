#include "core/Compose.h"
#include "engine/JobHistory.h"
#include "engine/http/HttpRequestParser.h"
#include "engine/http/HttpRoom.h"
#include "link/EngineURI.h"
#include "sample-label/Writers.h"
#include "system/engine/EngineHostTest.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#include <iostream>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";

/// A label of a black box on a page that carries as many bytes that do not compress, as a photograph would.
QByteArray largePdf(qsizetype size) {
    QByteArray noise(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    noise.replace('\n', ' ').replace('\r', ' ');
    return sample::writePdf({{.content = '%' + noise + "\n0 g 36 36 216 360 re f"}});
}

/// Another computer on the network, as print sharing lets it in: what it can do to this computer's printing.
class NeighbourTest : public EngineHostTest {
protected:
    void SetUp() override {
        // The address sanitizer keeps what is freed aside, up to 256 MB, which would hide what the engine holds.
        const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS") + ":quarantine_size_mb=16";
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, Listing::withMACs, {{"ASAN_OPTIONS", sanitizer}}));
    }

    /// A test for `ipptool`, with the attributes that every request begins with.
    static QString ippTest(const QString& operation, const QString& attributes) {
        return "{\nOPERATION " + operation +
               "\nGROUP operation-attributes-tag\nATTR charset attributes-charset utf-8\n"
               "ATTR language attributes-natural-language en\nATTR uri printer-uri $uri\n" +
               attributes + "\nSTATUS successful-ok\n}\n";
    }

    /// Runs a test against the printer's engine queue; it sends a document in chunks, as CUPS does from a filter. It
    /// waits for the engine's answer, which comes once the job has been rendered and sent, or refused: on a busy
    /// machine that is minutes for a large job, and ipptool's own wait is far shorter. The test's timeout bounds it.
    QString ipptool(const Host& on, const QString& test, const QStringList& variables = {},
                    const std::optional<QByteArray>& document = {}) {
        constexpr auto answerWait = 270s;
        QStringList command{"ipptool", "-T", QString::number(answerWait.count()),
                            "-tv",     "-f", saved(on, "label.pdf", document.value_or(pdf))};
        for (const QString& variable : variables)
            command << "-d" << variable;
        const QString engineHost = &on == &host ? "localhost" : host.address();
        command << compose("ipp://{}:6311/ipp/print/{}", engineHost, queueKey)
                << saved(on, "request.test", test.toUtf8());
        return on.start(command)->wait(answerWait).text();
    }

    const QString print = ippTest("Print-Job", "ATTR name requesting-user-name $owner\nATTR name job-name $job\n"
                                               "ATTR mimeMediaType document-format application/pdf\nFILE $filename");

    /// Lets another computer run `flood`, which opens its requests and leaves them waiting, and then prints a 3 MB PDF
    /// from this computer: it prints, and the engine holds little more than what other computers may have. By default
    /// that is their part, and as much again for what the allocator keeps besides (in kB).
    void floodThenPrint(const QString& flood, qint64 allowance = 2 * HttpLimits().neighbourBytes / 1000) {
        const qint64 before = memoryOf(*engine, "VmHWM");
        const auto neighbour = other.start({"bash", "-c", "trap '' PIPE\n" + flood + "\necho sent\nsleep 20"});
        ASSERT_TRUE(eventually([&] { return neighbour->output().contains("sent"); }, 60s))
            << neighbour->output().toStdString();
        const qint64 held = memoryOf(*engine, "VmHWM");
        std::cout << compose("The engine's peak resident size: {} kB before, {} kB with the other computer's "
                             "requests\n",
                             before, held)
                         .toStdString();
        EXPECT_LT(held - before, allowance);

        const QByteArray document = largePdf(3'100'000);
        ASSERT_GE(document.size(), 3'000'000);
        IppMessage answer;
        ASSERT_NO_THROW(answer = IppRequest(IPP_OP_PRINT_JOB, queueKey).document(document).send());
        EXPECT_EQ(answer.status(), IPP_STATUS_OK);
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
        const qint64 peak = memoryOf(*engine, "VmHWM");
        std::cout << compose("And {} kB once the local job has printed\n", peak).toStdString();
        EXPECT_LT(peak - before, allowance);
        neighbour->stop();
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    const Host other{"host-b", "10.77.0.101"};
};

TEST_F(NeighbourTest, HalfSentBodiesFromAnotherComputerNeitherCrowdOutALocalJobNorTakeMuchMemory) {
    // 150 requests that announce 2 MiB and send half of it, and then wait for a while without a word.
    floodThenPrint(R"(
        head='POST /ipp/print/7731R00001E/lan HTTP/1.1\r\nHost: 10.77.0.100:6311\r\n'
        head+='Content-Type: application/ipp\r\nContent-Length: 2097152\r\n\r\n'
        for request in $(seq 150); do
            exec {socket}<>/dev/tcp/10.77.0.100/6311 || continue
            printf "$head" >&$socket
            head -c 1048576 /dev/zero >&$socket
        done 2>/dev/null)");
}

TEST_F(NeighbourTest, HeadersOfManySmallFieldsFromAnotherComputerTakeNoMoreMemory) {
    // The address sanitizer puts as much again around each of their many small allocations.
#if __has_feature(address_sanitizer)
    constexpr qint64 allocator = 2;
#else
    constexpr qint64 allocator = 1;
#endif
    // 380 requests whose 30 KB headers hold 4,400 fields each, and that then wait for their bodies.
    floodThenPrint(R"(
        fields=$(for field in $(seq 4096 8495); do printf '%x:\r\n' $field; done)
        head="POST /ipp/print/7731R00001E/lan HTTP/1.1\r\nHost: 10.77.0.100:6311\r\n"
        head+="Content-Type: application/ipp\r\nContent-Length: 1000\r\n$fields\n\r\n"
        for request in $(seq 380); do
            exec {socket}<>/dev/tcp/10.77.0.100/6311 || continue
            printf "$head" >&$socket
        done 2>/dev/null)",
                   allocator * 2 * HttpLimits().neighbourBytes / 1000);
}

TEST_F(NeighbourTest, AnotherComputersLargestDocumentsStillPrint) {
    // Near the largest body there is, so that its room would outgrow other computers' part were it not sized to it.
    const QByteArray document = largePdf(HttpRequestParser::maxBodyBytes - 2'000'000);
    EXPECT_THAT(ipptool(other, print, {"owner=bob", "job=Photo"}, document), HasText("[PASS]"));
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
}

TEST_F(NeighbourTest, AnotherComputersJobThatMakesMoreForThePrinterThanItMaySendIsRefusedAndThisComputersIsNot) {
    // 400 pages of dots in a few hundred kilobytes: 60 MB for the printer.
    const QByteArray document = sample::writeRepeatedPage(heavyPage(1), 400);
    ASSERT_LT(document.size(), 1'000'000);
    const QString answer = ipptool(other, print, {"owner=bob", "job=Dots"}, document);
    EXPECT_THAT(answer, HasText("The document makes more than 50 MB for the printer, the most that this printer takes "
                                "in one job from another computer. Print fewer pages at a time."));
    EXPECT_THAT(answer, HasText("[FAIL]"));
    EXPECT_EQ(printer.labelCount(), 0);

    // Answered once the job has been sent: its labels are at the printer by then.
    EXPECT_THAT(ipptool(host, print, {"owner=alice", "job=Dots"}, document), HasText("[PASS]"));
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 400; }));
}

// Another computer's copies go one at a time, so what they make for the printer is counted with them: a page of dots
// 400 times over is 66 MB. This computer's own copies go with the printer's count, once.
TEST_F(NeighbourTest, AnotherComputersCopiesThatMakeMoreForThePrinterThanItMaySendAreRefusedAndThisComputersAreNot) {
    const QByteArray document = sample::writePdf({heavyPage(1)});
    const QString copies = ippTest("Print-Job", "ATTR name requesting-user-name $owner\n"
                                                "ATTR mimeMediaType document-format application/pdf\n"
                                                "GROUP job-attributes-tag\nATTR integer copies 400\nFILE $filename");
    const QString answer = ipptool(other, copies, {"owner=bob"}, document);
    EXPECT_THAT(answer, HasText("The document makes more than 50 MB for the printer with its 400 copies, the most "
                                "that this printer takes in one job from another computer. Print fewer copies at a "
                                "time."));
    EXPECT_THAT(answer, HasText("[FAIL]"));
    EXPECT_EQ(printer.labelCount(), 0);

    EXPECT_THAT(ipptool(host, copies, {"owner=alice"}, document), HasText("[PASS]"));
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 400; }));
    EXPECT_EQ(printer.count("^PQ400"), 1);
}

TEST_F(NeighbourTest, AnotherComputerListsThisComputersJobsButNotWhatTheyAreCalledNorWhoSentThem) {
    const QString list = ippTest("Get-Jobs", "ATTR keyword which-jobs all\nATTR keyword requested-attributes all");
    EXPECT_THAT(ipptool(host, print, {"owner=alice", "job=Payroll-March"}), HasText("[PASS]"));
    EXPECT_THAT(ipptool(other, print, {"owner=bob", "job=Parcel-1234"}), HasText("[PASS]"));
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 2; }));

    const QString seenHere = ipptool(host, list);
    const QString seenThere = ipptool(other, list);
    for (const char* value :
         {"job-id (integer) = 1", "job-id (integer) = 2", "Payroll-March", "alice", "Parcel-1234", "bob"})
        EXPECT_THAT(seenHere, HasText(value));
    for (const char* value : {"job-id (integer) = 1", "job-id (integer) = 2", "Parcel-1234", "bob"})
        EXPECT_THAT(seenThere, HasText(value));
    EXPECT_EQ(seenThere.count("job-state (enum) = completed"), 2) << seenThere.toStdString();
    EXPECT_THAT(seenThere, testing::AllOf(Not(HasText("Payroll-March")), Not(HasText("alice"))));
}

TEST_F(NeighbourTest, AnotherComputersJobsThatAwaitTheirDocumentsCostThisComputersJobsNothing) {
    const auto create = [] { return IppRequest(IPP_OP_CREATE_JOB, queueKey).send().integer("job-id").value_or(0); };
    const auto sendDocument = [&](int job) {
        return std::move(IppRequest(IPP_OP_SEND_DOCUMENT, queueKey)
                             .integer("job-id", job)
                             .boolean("last-document", true)
                             .document(pdf));
    };
    const int waiting = create();
    // The document of another begins to arrive, and is still arriving while the other computer makes its jobs.
    const QByteArray streamed = sendDocument(create()).toBytes();
    QTcpSocket streaming;
    streaming.connectToHost(QHostAddress::LocalHost, EngineURI::port);
    ASSERT_TRUE(streaming.waitForConnected());
    streaming.write(streamed.left(streamed.size() / 2));
    ASSERT_TRUE(streaming.waitForBytesWritten());

    QString creates;
    for (int made = 1; made <= JobHistory::maxParkedPerComputer + 1; ++made)
        creates += ippTest("Create-Job", "ATTR name requesting-user-name bob")
                       .replace("successful-ok",
                                made > JobHistory::maxParkedPerComputer ? "server-error-busy" : "successful-ok");
    const QString created = ipptool(other, creates);
    EXPECT_EQ(created.count("[PASS]"), JobHistory::maxParkedPerComputer + 1) << created.toStdString();

    streaming.write(streamed.sliced(streamed.size() / 2));
    ASSERT_TRUE(streaming.waitForDisconnected(30'000));
    const QByteArray answer = streaming.readAll();
    const auto decoded = IppMessage::decode(answer.sliced(answer.indexOf("\r\n\r\n") + 4));
    ASSERT_TRUE(decoded) << answer.left(80).toStdString();
    EXPECT_EQ(decoded->message.status(), IPP_STATUS_OK);
    EXPECT_EQ(sendDocument(waiting).send().status(), IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 2; }));
}

TEST_F(NeighbourTest, AnswersThatAnotherComputerLeavesUnreadNeitherCrowdOutALocalJobNorTakeMuchMemory) {
    // A long list to ask for, of jobs whose names it learns since it made them itself: 500 that have ended and 100
    // that wait for their documents, which makes an answer of nearly 600 KB.
    const QString named =
        compose("ATTR name requesting-user-name {}\nATTR name job-name {}", QString(255, u'u'), QString(255, u'n'));
    QString make;
    for (int made = 0; made < JobHistory::maxEnded + JobHistory::maxParkedPerComputer; ++made) {
        make += ippTest("Create-Job", named);
        if (made < JobHistory::maxEnded)
            make += ippTest("Cancel-Job", named.section(u'\n', 0, 0) + "\nATTR integer job-id $job-id");
    }
    ASSERT_THAT(ipptool(other, make), Not(HasText("[FAIL]")));
    const QString question = saved(other, "get-jobs.http",
                                   IppRequest(IPP_OP_GET_JOBS, queueKey)
                                       .keywords("which-jobs", {"all"})
                                       .keywords("requested-attributes", {"all"})
                                       .toBytes());
    // 380 connections that ask for it and never read a byte of the answer.
    floodThenPrint(compose(R"(
        for request in $(seq 380); do
            exec {socket}<>/dev/tcp/10.77.0.100/6311 || continue
            cat {} >&$socket
        done 2>/dev/null)",
                           question));
}
}

}
