#include "core/Compose.h"
#include "share/ShareSettings.h"
#include "system/engine/EngineHostTest.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <future>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";

class CupsQueueTest : public EngineHostTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
        ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    }

    static void lp(const Host& on, const QByteArray& document, const QStringList& options = {},
                   const QString& queue = "Labels") {
        ASSERT_THAT(on.run(QStringList{"lp", "-d", queue} + options + QStringList{saved(on, "job", document)}),
                    Succeeded());
    }

    static QString endOfJob(const Host& on, int job) {
        static const QStringList ends{"completed", "canceled", "aborted"};
        QString state;
        EXPECT_TRUE(eventually([&] { return ends.contains(state = cupsJobState(on, job)); }));
        return state;
    }

    /// The queue's `printer-error-policy`, as CUPS has it.
    static QString errorPolicy(const Host& on, const QString& queue) {
        const QString test = saved(on, "policy.test", R"({
            OPERATION Get-Printer-Attributes
            GROUP operation-attributes-tag
            ATTR charset attributes-charset utf-8
            ATTR naturalLanguage attributes-natural-language en
            ATTR uri printer-uri $uri
            ATTR keyword requested-attributes printer-error-policy
            DISPLAY printer-error-policy
        })");
        const QString answer = on.run({"ipptool", "-tv", "ipp://localhost/printers/" + queue, test}).text();
        return QRegularExpression(R"(printer-error-policy[^=\n]*=\s*(\S+))").match(answer).captured(1);
    }

    /// How many of the labels printed so far show this text.
    [[nodiscard]] qsizetype labelsWith(const QString& text) const {
        return std::ranges::count_if(
            printer.labels(), [&](const sim::Label& printed) { return printed.texts.join(u' ').contains(text); });
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    // A job of two labels that breaks off once the printer has the first.
    const QByteArray first = "^XA^FO40,40^BCN,100^FDFIRST0001^FS^XZ\n";
    const QByteArray second = "^XA^FO40,40^BCN,100^FDSECOND0002^FS^XZ\n";
    const sim::Faults breaksAfterFirst{.resetAfter = first.size() + 4};
};

TEST_F(CupsQueueTest, PrintsLabelsThatScanAtTheSizeAndInTheNumberAskedFor) {
    lp(host, pdf);
    EXPECT_EQ(endOfJob(host, 1), "completed");
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_EQ(printer.labels().first().size, QSize(812, 1218));
    EXPECT_THAT(printer.labels().first().barcodes(),
                ElementsAre(sim::Barcode{"CODE-128", label.barcode}, sim::Barcode{"QR-Code", label.qrCode}));

    // With the default size mended, as the installer leaves it, CUPS's filters do not move a dot.
    printer.forget();
    ASSERT_THAT(host.run({"lpadmin", "-p", "Labels", "-o", "PageSize=4x6.Borderless"}), Succeeded());
    lp(host, pdf);
    EXPECT_EQ(endOfJob(host, 2), "completed");
    ASSERT_EQ(IppRequest(IPP_OP_PRINT_JOB, queueKey).document(pdf).send().status(), IPP_STATUS_OK);
    ASSERT_EQ(printer.labelCount(), 2);
    EXPECT_TRUE(printer.labels().first().image() == printer.labels().last().image());

    printer.forget();
    const sample::ShippingLabel small{.pages = 2, .inches = {3, 4}};
    lp(host, small.as(sample::Format::pdf), {"-n", "3", "-o", "PageSize=3x4.Borderless"});
    EXPECT_EQ(endOfJob(host, 3), "completed");
    ASSERT_EQ(printer.labelCount(), 6);
    EXPECT_EQ(printer.labels().last().size, QSize(609, 812));
    EXPECT_THAT(printer.labels().last().barcodeTexts(), Contains(small.barcodeOn(1)));
    EXPECT_TRUE(eventually([&] { return host.run({"lpoptions", "-p", "Labels", "-l"}).output.contains("*3x4"); }));

    printer.forget();
    const QByteArray raw = "^XA^FO20,20^FDraw^FS^XZ";
    lp(host, raw, {"-o", "raw"});
    EXPECT_EQ(endOfJob(host, 4), "completed");
    EXPECT_EQ(printer.received(), raw);

    // Commands of the user's own, whose last line has no end, come out as often as asked for too.
    printer.forget();
    lp(host, "SIZE 2,1\r\nCLS\r\nBAR 20,20,100,100\r\nPRINT 1", {"-n", "3", "-o", "raw"});
    EXPECT_EQ(endOfJob(host, 5), "completed");
    EXPECT_EQ(printer.labelCount(), 3);
    EXPECT_THAT(printer.errors(), IsEmpty());
}

TEST_F(CupsQueueTest, AJobForAPrinterThatIsAwayWaitsAndThenPrintsOnce) {
    printer.lan.refuseConnections();
    lp(host, pdf);
    ASSERT_TRUE(eventually([&] { return logText("structured.log").contains("not delivered"); }));
    printer.lan.refuseConnections(false);
    EXPECT_EQ(endOfJob(host, 1), "completed");
    EXPECT_EQ(printer.labelCount(), 1);
}

TEST_F(CupsQueueTest, AJobThatAKilledEngineHeldIsPrintedOnceByTheNextOne) {
    // Another client's job holds the printer, so that CUPS's job waits for its turn in the engine.
    printer.setFaults({.stalled = true});
    auto first = std::async(std::launch::async, [&] {
        return IppRequest(IPP_OP_PRINT_JOB, queueKey).document("^XA^FD" + QByteArray(4'000'000, 'x') + "^FS^XZ").send();
    });
    const auto queued = [&] {
        return IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queueKey).send().integer("queued-job-count").value_or(0);
    };
    ASSERT_TRUE(eventually([&] { return queued() == 1; }));
    const sample::ShippingLabel waiting{.barcode = "WAITING0001"};
    lp(host, waiting.as(sample::Format::pdf));
    const QString kept = paths.supportFile("engine-jobs");
    ASSERT_TRUE(eventually([&] { return queued() == 2 && !QDir(kept).entryList({"*.job"}, QDir::Files).isEmpty(); }));

    // CUPS takes the connection that drops for a printed job.
    engine->stop(SIGKILL);
    engine.reset();
    EXPECT_THROW(first.get(), std::runtime_error);
    EXPECT_EQ(endOfJob(host, 1), "completed");
    printer.setFaults({});
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));

    const auto printedWaiting = [&] {
        return std::ranges::count_if(printer.labels(), [&](const sim::Label& printed) {
            return printed.barcodeTexts().contains(waiting.barcode);
        });
    };
    EXPECT_TRUE(eventually([&] { return printedWaiting() == 1 && QDir(kept).entryList(QDir::Files).isEmpty(); }));
    EXPECT_THAT(logText("structured.log"), HasText("taken up again — the engine stopped before it was sent"));
    EXPECT_EQ(printedWaiting(), 1);
}

TEST_F(CupsQueueTest, NeitherARefusedNorABrokenJobIsShownAsCompleted) {
    lp(host, "neither a picture nor commands", {"-o", "raw"});
    EXPECT_EQ(endOfJob(host, 1), "aborted"); // As a job that the printer could not print, not one that its user ended.
    EXPECT_EQ(printer.received(), "");

    printer.setFaults({.resetAfter = 100});
    lp(host, pdf);
    EXPECT_EQ(endOfJob(host, 2), "aborted");
    EXPECT_EQ(printer.exchanges().size(), 1);
}

TEST_F(CupsQueueTest, AJobThatBrokeOffAfterItsFirstLabelIsEndedAndNeverSentAgain) {
    // Made as before our queues ended such jobs, with the maker's driver too: the engine mends them when it starts.
    const QString driver = "/usr/share/ppd/corvane/7731R-Mac-Driver.ppd";
    for (const auto& [queue, uri] : {std::pair("Velmora-7731R-LAN", "socket://10.77.0.2:9100"),
                                     std::pair("Velmora-7731R-BLE-00001E", "velble://aa-bb-cc-dd-ee-ff")})
        ASSERT_THAT(host.run({"lpadmin", "-p", queue, "-E", "-v", uri, "-P", driver}), Succeeded());
    ASSERT_EQ(errorPolicy(host, "Velmora-7731R-BLE-00001E"), "retry-job");
    ASSERT_THAT(engine->stop(), Succeeded());
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    for (const char* queue : {"Labels", "Velmora-7731R-LAN", "Velmora-7731R-BLE-00001E"})
        ASSERT_TRUE(eventually([&] { return errorPolicy(host, queue) == "abort-job"; })) << queue;

    printer.setFaults(breaksAfterFirst);
    lp(host, first + second, {"-o", "raw"});
    EXPECT_EQ(endOfJob(host, 1), "aborted");
    ASSERT_EQ(labelsWith("FIRST0001"), 1);
    const QString state = host.run({"lpstat", "-l", "-p", "Labels"}).text();
    EXPECT_THAT(state, Not(HasText("disabled")));
    EXPECT_THAT(state, HasText("Check whether its labels came out"));

    // Whoever resumes the queue now sends nothing again; the queue takes the next job at once.
    printer.setFaults({});
    ASSERT_THAT(host.run({"cupsenable", "Labels"}), Succeeded());
    lp(host, second, {"-o", "raw"});
    EXPECT_EQ(endOfJob(host, 2), "completed");
    EXPECT_EQ(labelsWith("FIRST0001"), 1);
    EXPECT_EQ(printer.labelCount(), 2);
    EXPECT_THAT(host.run({"lpstat", "-l", "-p", "Labels"}).text(), Not(HasText("Check whether its labels")));
}

TEST_F(CupsQueueTest, ANewJobThatCupsNumbersAsOneThatBrokeOffBeforeItCountedAnewPrints) {
    printer.setFaults(breaksAfterFirst);
    lp(host, first + second, {"-o", "raw"});
    ASSERT_EQ(endOfJob(host, 1), "aborted");

    // A spool that is not kept: CUPS starts its numbers again, and the new job has the number, title and user of the
    // one that broke off.
    host.stopService(Service::cups);
    ASSERT_THAT(host.runAsRoot({"sh", "-c", "rm -rf /var/spool/cups/* /var/cache/cups/job.cache"}), Succeeded());
    host.startService(Service::cups);
    printer.setFaults({});
    lp(host, first + second, {"-o", "raw"});
    EXPECT_EQ(endOfJob(host, 1), "completed");
    EXPECT_EQ(labelsWith("FIRST0001"), 2);
    EXPECT_EQ(labelsWith("SECOND0002"), 1);
}

TEST_F(CupsQueueTest, AQueueThatKeepsTheDefaultPolicyGivesTheLabelsOfABrokenJobOnce) {
    // Made by hand after the engine's pass over the queues, with the system's default policy, which would send the
    // job again whole.
    ASSERT_TRUE(eventually([&] { return errorPolicy(host, "Labels") == "abort-job"; }));
    ASSERT_NO_FATAL_FAILURE(addQueue(host, "Fresh", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    ASSERT_EQ(errorPolicy(host, "Fresh"), "retry-job");

    printer.setFaults(breaksAfterFirst);
    lp(host, first + second, {"-o", "raw"}, "Fresh");
    EXPECT_EQ(endOfJob(host, 1), "aborted");
    EXPECT_EQ(labelsWith("FIRST0001"), 1);
    EXPECT_EQ(errorPolicy(host, "Fresh"), "abort-job");
    const QString state = host.run({"lpstat", "-l", "-p", "Fresh"}).text();
    EXPECT_THAT(state, Not(HasText("disabled")));
    EXPECT_THAT(state, HasText("Check whether its labels came out"));

    // Another computer's queues, made by hand: this one cannot set their policy. The one that keeps the default sends
    // the job again whole, which the engine refuses; CUPS there cancels it.
    const Host other("host-b", "10.77.0.101");
    const QString uri = "ipp://10.77.0.100:6311/ipp/print/7731R00001E/lan";
    ASSERT_NO_FATAL_FAILURE(addQueue(other, "Labels", uri));
    ASSERT_EQ(errorPolicy(other, "Labels"), "retry-job");
    printer.setFaults({.resetAfter = 100}); // Another computer may send no raw commands.
    auto sends = printer.exchanges().size();
    lp(other, pdf);
    EXPECT_EQ(endOfJob(other, 1), "canceled");
    EXPECT_EQ(printer.exchanges().size(), sends + 1);
    EXPECT_THAT(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queueKey).send().text("printer-state-message").value_or(""),
                HasText("Check whether its labels came out"));

    // One made to abort such jobs ends it so, with the advice beside the queue there.
    ASSERT_NO_FATAL_FAILURE(addQueue(other, "Careful", uri));
    ASSERT_THAT(other.run({"lpadmin", "-p", "Careful", "-o", "printer-error-policy=abort-job"}), Succeeded());
    sends = printer.exchanges().size();
    lp(other, pdf, {}, "Careful");
    EXPECT_EQ(endOfJob(other, 2), "aborted");
    EXPECT_EQ(printer.exchanges().size(), sends + 1);
    EXPECT_THAT(other.run({"lpstat", "-l", "-p", "Careful"}).text(), HasText("Check whether its labels came out"));
}

/// Another computer whose queues reach this one by its name "host-a", at whichever address its hosts file gives.
class PeerQueueTest : public CupsQueueTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CupsQueueTest::SetUp());
        administer(host, {"ip", "-6", "addr", "add", "fd77::100/64", "dev", "eth0", "nodad"});
        administer(other, {"ip", "-6", "addr", "add", "fd77::101/64", "dev", "eth0", "nodad"});
        administer(other, {"ip", "addr", "add", "10.77.0.102/24", "dev", "eth0"});
        resolveTo("10.77.0.100");
        for (const auto& [queue, policy] : {std::pair("Stops", "stop-printer"), std::pair("Retries", "retry-job"),
                                            std::pair("RetriesAtOnce", "retry-current-job")}) {
            ASSERT_NO_FATAL_FAILURE(addQueue(other, queue, "ipp://host-a:6311/ipp/print/7731R00001E/lan"));
            ASSERT_THAT(other.run({"lpadmin", "-p", queue, "-o", QString("printer-error-policy=") + policy}),
                        Succeeded());
        }

        // Printed once whole, it shows where the printer has all of the first label.
        lp(other, twoLabels.as(sample::Format::pdf), {}, "Stops");
        ASSERT_EQ(endOfJob(other, ++jobs), "completed");
        const qsizetype firstEnd = printer.received().indexOf("^XZ");
        ASSERT_GT(firstEnd, 0);
        breaksAfterFirstLabel = {.resetAfter = firstEnd + 16};
        printer.forget();
    }

    void resolveTo(const QString& address) const {
        other.installFile("/etc/hosts", compose("127.0.0.1 localhost\n::1 localhost\n{} host-a\n", address).toUtf8());
    }

    /// Sends the document from that queue and breaks it off after its first label, once `meanwhile` has run while the
    /// engine had the request. Returns the other computer's number of the job.
    int breakOff(
        const QString& queue, const std::function<void()>& meanwhile = [] {}) {
        printer.setFaults({.stalled = true});
        const auto sessions = printer.sessions().size();
        lp(other, twoLabels.as(sample::Format::pdf), {}, queue);
        EXPECT_TRUE(eventually([&] { return printer.sessions().size() > sessions; }));
        meanwhile();
        printer.setFaults(breaksAfterFirstLabel);
        return ++jobs;
    }

    /// The queue's job, broken off and sent again from `address`, where `move` takes the other computer, is refused.
    void expectRefusedAfter(const QString& queue, const QString& address, const std::function<void()>& move) {
        const qsizetype refusalsBefore = refusalsOfResendsFrom(address);
        const int job = breakOff(queue, move);
        if (queue == "Stops") {
            ASSERT_TRUE(eventually([&] { return isStopped(queue); }));
            EXPECT_EQ(firstLabels(), 1);
            ASSERT_THAT(other.run({"cupsenable", queue}), Succeeded());
        }
        EXPECT_EQ(endOfJob(other, job), "canceled");
        EXPECT_EQ(firstLabels(), 1) << "the first label once, from the job that broke off";
        EXPECT_GT(refusalsOfResendsFrom(address), refusalsBefore);
    }

    [[nodiscard]] qsizetype refusalsOfResendsFrom(const QString& address) const {
        return logText("structured.log").count(compose("— {} sent it again after it broke off", address));
    }

    [[nodiscard]] qsizetype firstLabels() const {
        return std::ranges::count_if(printer.labels(), [&](const sim::Label& printed) {
            return printed.barcodeTexts().contains(twoLabels.barcodeOn(0));
        });
    }

    [[nodiscard]] bool isStopped(const QString& queue) const {
        return other.run({"lpstat", "-p", queue}).text().contains("disabled");
    }

    const Host other{"host-b", "10.77.0.101"};
    const sample::ShippingLabel twoLabels{.barcode = "BROKE0001", .pages = 2};
    sim::Faults breaksAfterFirstLabel;
    int jobs = 0;
};

TEST_F(PeerQueueTest, AQueueThatStopsOnABrokenJobHasItRefusedWhenResumedAfterBothComputersRestarted) {
    const int job = breakOff("Stops");
    ASSERT_TRUE(eventually([&] { return isStopped("Stops"); }));
    EXPECT_EQ(firstLabels(), 1);
    EXPECT_THAT(other.run({"lpstat", "-l", "-p", "Stops"}).text(), HasText("Check whether its labels came out"));

    // Both computers restart before its user resumes the queue.
    ASSERT_THAT(engine->stop(), Succeeded());
    other.stopService(Service::cups);
    other.startService(Service::cups);
    printer.setFaults({});
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    ASSERT_TRUE(isStopped("Stops"));
    ASSERT_THAT(other.run({"cupsenable", "Stops"}), Succeeded());
    EXPECT_EQ(endOfJob(other, job), "canceled");
    EXPECT_EQ(firstLabels(), 1);

    // The same document printed anew is a new job.
    lp(other, twoLabels.as(sample::Format::pdf), {}, "Stops");
    EXPECT_EQ(endOfJob(other, ++jobs), "completed");
    EXPECT_EQ(firstLabels(), 2);
}

TEST_F(PeerQueueTest, AQueueThatRetriesABrokenJobHasItRefusedByAnEngineThatRestartedMeanwhile) {
    const int job = breakOff("Retries");
    // CUPS sends it again a few seconds after it heard that the send broke off; until the engine is back, it waits.
    ASSERT_TRUE(eventually([&] { return logText("structured.log").contains("not delivered — "); }));
    ASSERT_THAT(engine->stop(), Succeeded());
    printer.setFaults({});
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    EXPECT_EQ(endOfJob(other, job), "canceled");
    EXPECT_EQ(firstLabels(), 1);
}

/// A queue of the other computer, by its policy, and whether its job comes again over IPv6 or from a second address.
struct ResendRoad {
    const char* name; // Of the test.
    const char* queue;
    bool isOverIPv6;
};

// One test a road, each of which waits for CUPS to send the job again, so that they run side by side.
class PeerQueueResendTest : public PeerQueueTest, public testing::WithParamInterface<ResendRoad> {};

TEST_P(PeerQueueResendTest, AComputerThatSendsABrokenJobAgainFromAnotherAddressHasItRefused) {
    const ResendRoad& road = GetParam();
    if (road.isOverIPv6) {
        expectRefusedAfter(road.queue, "fd77::101", [&] { resolveTo("fd77::100"); });
    } else {
        expectRefusedAfter(road.queue, "10.77.0.102", [&] {
            administer(other, {"ip", "route", "replace", "10.77.0.100", "dev", "eth0", "src", "10.77.0.102"});
        });
    }
}

INSTANTIATE_TEST_SUITE_P(, PeerQueueResendTest,
                         testing::Values(ResendRoad{"StopsFromASecondAddress", "Stops", false},
                                         ResendRoad{"RetriesFromASecondAddress", "Retries", false},
                                         ResendRoad{"StopsOverIPv6", "Stops", true},
                                         ResendRoad{"RetriesOverIPv6", "Retries", true},
                                         ResendRoad{"RetriesAtOnceOverIPv6", "RetriesAtOnce", true}),
                         [](const testing::TestParamInfo<ResendRoad>& info) { return std::string(info.param.name); });

TEST_F(CupsQueueTest, APageInTheBrowserPrintsNothingWhileEveryPrintingClientStillDoes) {
    // What a page can send by itself: a form or a script's plain text, and its own name pointed at this computer.
    const QByteArray raw = "^XA^FO20,20^FDfrom a page^FS^XZ";
    IppRequest job(IPP_OP_PRINT_JOB, queueKey);
    job.document(raw);
    const auto post = [&](const QByteArray& body, const QStringList& fields) {
        QStringList command{"curl", "-s", "-i", "--data-binary", "@" + saved(host, "page", body)};
        for (const QString& field : fields)
            command << "-H" << field;
        return host.run(command << "http://127.0.0.1:6311" + QString::fromUtf8(job.path())).text();
    };
    EXPECT_THAT(post(raw, {"Content-Type: text/plain", "Origin: https://shop.example"}),
                HasText("HTTP/1.1 403 Forbidden"));
    EXPECT_THAT(post(job.body(), {"Content-Type: text/plain"}), HasText("HTTP/1.1 415 Unsupported Media Type"));
    EXPECT_THAT(post(job.body(), {"Content-Type: application/ipp", "Host: rebound.example:6311"}),
                HasText("HTTP/1.1 403 Forbidden"));
    EXPECT_EQ(printer.exchanges().size(), 0);

    // CUPS here, and the driverless queue of another computer that knows this one by its Bonjour name.
    lp(host, pdf);
    EXPECT_EQ(endOfJob(host, 1), "completed");
    const Host other("host-b", "10.77.0.101");
    ASSERT_NO_FATAL_FAILURE(addQueue(other, "Labels", "ipp://host-a.local:6311/ipp/print/7731R00001E/lan"));
    lp(other, pdf);
    EXPECT_EQ(endOfJob(other, 1), "completed");
    EXPECT_EQ(printer.labelCount(), 2);
}

TEST_F(CupsQueueTest, AnotherComputerPrintsByTheNameThatAvahiTookAfterAClash) {
    const auto avahi = [](const Host& on, const QStringList& call) {
        return on.runAsRoot(QStringList{"dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.Avahi", "/",
                                        "org.freedesktop.Avahi.Server." + call.first()} +
                            call.mid(1));
    };
    const auto running = [&](const Host& on) { return avahi(on, {"GetState"}).text().contains("int32 2"); };
    const Host other("host-b", "10.77.0.101");
    ASSERT_TRUE(eventually([&] { return running(host) && running(other); }));

    // As Avahi does when another computer on the network answers for "host-a.local".
    ASSERT_THAT(avahi(host, {"SetHostName", "string:host-a-2"}), Succeeded());
    const auto status = [&](const QString& name) {
        const QString answer =
            host.run({"curl", "-s", "-i", "-H", "Host: " + name + ":6311", "http://127.0.0.1:6311/"}).text();
        return answer.section(u'\n', 0, 0).trimmed();
    };
    QString renamed;
    EXPECT_TRUE(eventually([&] { return (renamed = status("host-a-2.local")) == "HTTP/1.1 200 OK"; })) << renamed;
    EXPECT_EQ(status("host-a.local"), "HTTP/1.1 200 OK");
    EXPECT_EQ(status("host-a-3.local"), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(status("rebound.example"), "HTTP/1.1 403 Forbidden");

    // Once Avahi has made sure that nobody else has the new name, the other computers find it.
    ASSERT_TRUE(eventually([&] { return running(host); }));
    ASSERT_TRUE(eventually([&] { return other.run({"getent", "hosts", "host-a-2.local"}).succeeded(); }));
    ASSERT_NO_FATAL_FAILURE(addQueue(other, "Labels", "ipp://host-a-2.local:6311/ipp/print/7731R00001E/lan"));
    lp(other, pdf);
    EXPECT_EQ(endOfJob(other, 1), "completed");
    EXPECT_EQ(printer.labelCount(), 1);
}

TEST_F(CupsQueueTest, AnotherComputerPrintsDocumentsButNoCommandsAndOnlyWhileShared) {
    const Host other("host-b", "10.77.0.101");
    const QString uri = "ipp://10.77.0.100:6311/ipp/print/7731R00001E/lan";
    const auto browse = [&] { return other.run({"avahi-browse", "-rtp", "_universal._sub._ipp._tcp"}).text(); };
    QString found;
    ASSERT_TRUE(eventually([&] { return (found = browse()).contains("\"rp=ipp/print/7731R00001E/lan\""); })) << found;
    for (const char* entry : {";6311;", "\"ty=Velmora 7731R\"", "\"vel_api=1\"", "\"vel_ip=10.77.0.2\"", "\"vel_ctl=\"",
                              "\"vel_host=host-a.local\"", "\"vel_hostip=10.77.0.100\"", "\"vel_since="})
        EXPECT_THAT(found, HasText(entry));

    ASSERT_NO_FATAL_FAILURE(addQueue(other, "Labels", uri));
    lp(other, pdf);
    EXPECT_EQ(endOfJob(other, 1), "completed");
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(printer.labels().first().barcodeTexts(), Contains(label.barcode));

    const auto print = [&](const QByteArray& document) {
        return other.run({"ipptool", "-tv", "-f", saved(other, "job", document), uri, "print-job.test"}).text();
    };
    EXPECT_THAT(print("^XA^FDraw^FS^XZ"), HasText("status-code = client-error-document-format-not-supported"));
    ASSERT_TRUE(ShareSettingsStore(paths).save({.print = false}, queueKey));
    EXPECT_THAT(print(pdf), HasText("status-code = client-error-not-found"));
    EXPECT_EQ(printer.exchanges().size(), 1);
    EXPECT_TRUE(eventually([&] { return !browse().contains("7731R00001E"); }));
}

}

}
