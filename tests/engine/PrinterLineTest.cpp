#include "core/Json.h"
#include "engine/TurnRule.h"
#include "engine/fakes/OfflineEngine.h"
#include "label/LabelRenderer.h"
#include "sample-label/SampleLabel.h"
#include "share/ShareSettings.h"

#include <future>

namespace corvane::test {

namespace {

constexpr char usbQueue[] = "7731R00001U/usb";
constexpr char prefix[] = "\x1B!exit\r\n"; // What the relay puts before raw data.

QByteArray zpl(const QByteArray& text) {
    return "^XA^FD" + text + "^FS^XZ";
}

HttpClient neighbour(const char* address) {
    return {.address = QHostAddress(address)};
}

/// One printer's line with this computer's jobs and other computers' jobs and raw data in it.
class PrinterLineTest : public EngineTest {
protected:
    void SetUp() override {
        writeRegistry(R"([{"serialNumber":"7731R00001U","connectionType":"USB"}])");
        start();
        ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw"}}, usbQueue));
        usb.respondWith([released = released](const QByteArray&) {
            released.wait();
            return QByteArray();
        });
    }

    void TearDown() override {
        letPrinterGo();
        EngineTest::TearDown();
    }

    void letPrinterGo() {
        if (!std::exchange(isReleased, true))
            release.set_value();
    }

    QCoro::Task<std::optional<HttpResponse>> relayRaw(const QByteArray& data, HttpClient client) {
        return server.answer(
            {.method = "POST", .path = "/vel/v1/printers/7731R00001U/usb/raw", .body = data, .client = client});
    }

    /// Until the printer has begun to take the first job, which it holds until `release` is kept.
    void waitForFirstJob() {
        ASSERT_TRUE(eventually([&] { return !usb.sessions().isEmpty(); }));
    }

    /// Sends a job of three labels from `first`, and while its first is on its way, one of this computer's, which
    /// prints: the answer to the first.
    IppMessage printThreeLabelsAndOneBehind(const HttpClient& first) {
        return printAndOneBehind(printJob(threeLabels), first);
    }

    IppMessage printAndOneBehind(const IppRequest& job, const HttpClient& first) {
        auto underWay = begin(job, first);
        EXPECT_TRUE(eventually([&] { return !usb.sessions().isEmpty(); }));
        auto local = begin(printJob(zpl("local")));
        EXPECT_TRUE(eventually(
            [&] { return ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, usbQueue)).integer("queued-job-count") == 2; }));
        letPrinterGo();
        EXPECT_EQ(await(std::move(local)).status(), IPP_STATUS_OK);
        return await(std::move(underWay));
    }

    static void letRelayRequestsArrive() {
        // The relay judges each request on a worker before it joins the line.
        std::ignore = eventually([] { return false; }, 200ms);
    }

    static IppRequest printJob(const QByteArray& document) {
        return std::move(IppRequest(IPP_OP_PRINT_JOB, usbQueue).document(document));
    }

    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    bool isReleased = false;
    ScriptedPrinter& usb = links.bus.plug("7731R00001U");
    const QByteArray pdf = sample::ShippingLabel{.inches = {2, 1}}.as(sample::Format::pdf);
    const QByteArray threeLabels = sample::ShippingLabel{.pages = 3, .inches = {2, 1}}.as(sample::Format::pdf);
};

TEST_F(PrinterLineTest, AnotherComputersWaitingJobsGoAfterThisComputersAndBeyondItsShareAreBusy) {
    const HttpClient first = neighbour("192.168.1.20");
    auto underWay = begin(printJob(pdf), first);
    ASSERT_NO_FATAL_FAILURE(waitForFirstJob());
    std::vector<QCoro::Task<IppMessage>> waiting;
    for (int job = 1; job < TurnRule::Limits().jobsPerNeighbour; ++job)
        waiting.push_back(begin(printJob(pdf), first));
    auto fromSecond = begin(printJob(pdf), neighbour("192.168.1.21"));
    // Beyond its share: told at once to try again, as a full line tells everybody.
    const IppMessage refused = ask(printJob(pdf), first);
    EXPECT_EQ(refused.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(refused.text("status-message"), "Too many jobs are waiting for this printer.");

    auto local = begin(printJob(zpl("local")));
    auto secondLocal = begin(printJob(zpl("local 2")));
    letPrinterGo();
    EXPECT_EQ(await(std::move(secondLocal)).status(), IPP_STATUS_OK);
    EXPECT_EQ(await(std::move(fromSecond)).status(), IPP_STATUS_OK);
    const QByteArrayList sessions = usb.sessions();
    ASSERT_GE(sessions.size(), 3);
    EXPECT_EQ(sessions.mid(1, 2), QByteArrayList({zpl("local"), zpl("local 2")}));
}

TEST_F(PrinterLineTest, OtherComputersTogetherCannotFillTheLineForThisComputer) {
    auto underWay = begin(printJob(zpl("local")));
    ASSERT_NO_FATAL_FAILURE(waitForFirstJob());
    // As many as the whole line once held, from computers that each stay within their share.
    std::vector<QCoro::Task<IppMessage>> sent;
    for (int job = 0; job < 128; ++job)
        sent.push_back(begin(printJob(pdf), neighbour(qPrintable(QString("192.168.1.%1").arg(20 + job / 8)))));
    const qsizetype part = TurnRule::Limits().neighbourJobs;
    const auto answered = [&] { return std::ranges::count_if(sent, [](const auto& task) { return task.isReady(); }); };
    ASSERT_TRUE(eventually([&] { return answered() == 128 - part; })) << answered();
    for (auto& task : sent) {
        if (task.isReady())
            EXPECT_EQ(await(std::move(task)).status(), IPP_STATUS_ERROR_BUSY);
    }
    EXPECT_EQ(ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, usbQueue)).integer("queued-job-count"), 1 + part);
    auto local = begin(printJob(zpl("local 2")));
    letPrinterGo();
    EXPECT_EQ(await(std::move(local)).status(), IPP_STATUS_OK);
    EXPECT_EQ(usb.sessions().mid(0, 2), QByteArrayList({zpl("local"), zpl("local 2")}));
}

TEST_F(PrinterLineTest, RawDataAndReadsFromOtherComputersWaitInTheSameLineBehindThisComputersJobs) {
    const HttpClient other = neighbour("192.168.1.20");
    auto underWay = relayRaw(zpl("raw 1"), other);
    ASSERT_NO_FATAL_FAILURE(waitForFirstJob());
    auto second = relayRaw(zpl("raw 2"), other);
    letRelayRequestsArrive(); // Each is judged on a worker of its own: sent together, either might join first.
    auto third = relayRaw(zpl("raw 3"), neighbour("192.168.1.21"));
    letRelayRequestsArrive();
    auto read =
        server.answer({.method = "GET", .path = "/vel/v1/printers/7731R00001U/usb/info?refresh=1", .client = other});
    letRelayRequestsArrive();
    auto local = begin(printJob(zpl("local")));
    letPrinterGo();
    EXPECT_EQ(await(std::move(local)).status(), IPP_STATUS_OK);
    for (auto* relayed : {&underWay, &second, &third})
        EXPECT_EQ(await(std::move(*relayed)).value().status, 200);
    // The printer gives no report, and none is stored.
    EXPECT_EQ(await(std::move(read)).value().status, 503);
    QByteArrayList sessions = usb.sessions();
    ASSERT_EQ(sessions.size(), 5);
    EXPECT_TRUE(sessions.takeLast().contains("ALLCONFIG"));
    EXPECT_EQ(sessions,
              QByteArrayList({prefix + zpl("raw 1"), zpl("local"), prefix + zpl("raw 2"), prefix + zpl("raw 3")}));
}

/// The labels of a job as the printer got them, without the bytes in front of each send.
QByteArray labelsOf(const QByteArrayList& sends) {
    QByteArray labels;
    for (const QByteArray& send : sends) {
        EXPECT_TRUE(send.startsWith(prefix)) << send.left(40).toStdString();
        labels += send.mid(qsizetype(strlen(prefix)));
    }
    return labels;
}

TEST_F(PrinterLineTest, ThisComputersJobGoesBetweenTwoLabelsOfAnotherComputersJobWhichThenGoesOnFromTheNext) {
    const IppMessage answer = printThreeLabelsAndOneBehind(neighbour("192.168.1.20"));
    EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
    // The same job again, with nobody between its labels.
    EXPECT_EQ(ask(printJob(threeLabels), neighbour("192.168.1.20")).status(), IPP_STATUS_OK);
    const QByteArrayList sessions = usb.sessions();
    ASSERT_EQ(sessions.size(), 4);
    EXPECT_EQ(sessions[0].count("^XZ"), 1);
    EXPECT_EQ(sessions[1], zpl("local"));
    EXPECT_EQ(sessions[2].count("^XZ"), 2);
    EXPECT_EQ(labelsOf({sessions[0], sessions[2]}), labelsOf({sessions[3]}));
}

// Another computer's copies go one at a time, held to the copies that this computer's own jobs may have: this
// computer's label goes between two of them, and each comes out once.
TEST_F(PrinterLineTest, ThisComputersJobGoesBetweenTheCopiesOfAnotherComputersJobWhichAreHeldToTheCap) {
    IppRequest copies = printJob(pdf);
    copies.integer("copies", 5000);
    const IppMessage answer = printAndOneBehind(copies, neighbour("192.168.1.20"));
    EXPECT_EQ(answer.status(), IPP_STATUS_OK) << answer.text("status-message").value_or("").toStdString();
    const QByteArrayList sessions = usb.sessions();
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].count("^XZ"), 1);
    EXPECT_EQ(sessions[1], zpl("local"));
    EXPECT_EQ(sessions[2].count("^XZ"), LabelRenderer::maxCopies - 1);
    EXPECT_EQ(sessions[0].count("^PQ1^XZ") + sessions[2].count("^PQ1^XZ"), LabelRenderer::maxCopies);
}

TEST_F(PrinterLineTest, AnotherComputersJobThatCannotGoOnFailsAsPartlyPrintedAndIsNotToldToTryAgain) {
    usb.respondWith([this](const QByteArray& written) {
        released.wait();
        if (written.contains("local")) // The printer goes away after this computer's label.
            links.bus.failToOpen("7731R00001U", {.kind = USBError::Kind::deviceNotFound});
        return QByteArray();
    });
    const IppMessage answer = printThreeLabelsAndOneBehind(neighbour("192.168.1.20"));
    EXPECT_NE(answer.status(), IPP_STATUS_OK);
    EXPECT_NE(answer.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(answer.text("status-message").value_or(""),
                HasText("1 of its 3 pages had reached the printer when the rest could not follow"));
    EXPECT_EQ(usb.sessions().size(), 2);
}

TEST_F(PrinterLineTest, ThisComputersJobWaitsForTheWholeOfThisComputersJobUnderWay) {
    EXPECT_EQ(printThreeLabelsAndOneBehind(thisComputer()).status(), IPP_STATUS_OK);
    const QByteArrayList sessions = usb.sessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].count("^XZ"), 3);
    EXPECT_EQ(sessions[1], zpl("local"));
}

TEST_F(PrinterLineTest, RawDataWhoseClientLeftOrThatWaitsTooLongIsAnsweredBusyAndNotSent) {
    auto underWay = begin(printJob(zpl("local")));
    ASSERT_NO_FATAL_FAILURE(waitForFirstJob());
    const SteadyTime waitedFrom = clock.steadyNow();
    std::stop_source leaving;
    HttpClient leaver = neighbour("192.168.1.21");
    leaver.hasLeft = leaving.get_token();
    auto abandoned = relayRaw(zpl("abandoned"), leaver);
    auto relayed = relayRaw(zpl("raw"), neighbour("192.168.1.20"));
    letRelayRequestsArrive();
    leaving.request_stop();
    ASSERT_TRUE(eventually([&] { return abandoned.isReady(); }));
    EXPECT_EQ(await(std::move(abandoned)).value().status, 409);
    // The printer is held, so nothing comes to rest: the timers are fired one by one.
    ASSERT_TRUE(eventually([&] { return clock.advanceToNextTimer() && relayed.isReady(); }));
    EXPECT_GE(clock.steadyNow() - waitedFrom, 40s);
    const HttpResponse answer = await(std::move(relayed)).value();
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(Json::parse(answer.body).toObject().value("code").toString(), "busy");
    letPrinterGo();
    EXPECT_EQ(await(std::move(underWay)).status(), IPP_STATUS_OK);
    EXPECT_EQ(usb.sessions(), QByteArrayList({zpl("local")}));
}

}

}
