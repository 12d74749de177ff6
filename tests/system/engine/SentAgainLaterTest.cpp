// Jobs of this computer's CUPS that come back to the engine long after it sent them, or that CUPS moves to another
// printer while they are sent: each label comes out once, on the printer that CUPS shows the job on.
#include "core/Compose.h"
#include "label/QueueLanguageStore.h"
#include "system/engine/EngineHostTest.h"

#include <QRegularExpression>

#include <numeric>
#include <thread>

namespace corvane::test {

namespace {

constexpr char firstKey[] = "7731R00001E/lan";
constexpr char secondKey[] = "7731R00002E/lan";

QString uriOf(const QString& queueKey) {
    return "ipp://localhost:6311/ipp/print/" + queueKey;
}

enum class Document { raw, pdf };

/// The jobs of one test, each of its own round, and the labels that they leave at the printers.
class SentAgainTest : public EngineHostTest {
protected:
    [[nodiscard]] static QByteArray rawJob(int round, int labels, int padding) {
        QByteArray content;
        for (int index = 0; index < labels; ++index)
            content +=
                compose("^XA^FO20,20^FDRAW{}L{}^FS^FX{}^FS^XZ\n", round, index, QString(padding, u'x')).toLatin1();
        return content;
    }

    [[nodiscard]] static sample::ShippingLabel pdfJob(int round, int labels) {
        return {.barcode = compose("AGAIN{}", round),
                .qrCode = compose("https://example.com/track/AGAIN{}", round),
                .pages = labels};
    }

    /// Sends the document to the queue; CUPS's number of the job.
    int print(const QString& queue, const QByteArray& content, bool isRaw) const {
        const QStringList options = isRaw ? QStringList{"-o", "raw"} : QStringList{};
        const ProcessResult sent =
            host.run(QStringList{"lp", "-d", queue} + options + QStringList{saved(host, "job", content)});
        EXPECT_THAT(sent, Succeeded());
        return QRegularExpression(queue + R"(-(\d+))").match(sent.text()).captured(1).toInt();
    }

    /// How often each label of a round came out at that printer.
    [[nodiscard]] static QList<int> countsOf(const sim::SimulatedPrinter& at, int round, int labels, bool isRaw) {
        QList<int> counts(labels, 0);
        const sample::ShippingLabel pdf = pdfJob(round, labels);
        for (const sim::Label& label : at.labels()) {
            // Read once: it decodes a picture. The QR code, which reads on every page whatever its number.
            const QStringList texts = isRaw ? label.texts : label.barcodeTexts();
            for (int index = 0; index < labels; ++index)
                counts[index] += texts.contains(isRaw ? compose("RAW{}L{}", round, index) : pdf.qrCodeOn(index));
        }
        return counts;
    }

    [[nodiscard]] static std::string shown(const QList<int>& counts) {
        QMap<int, int> byCount; // How many labels came out how often.
        for (const int count : counts)
            ++byCount[count];
        QStringList parts;
        for (const auto& [count, labels] : byCount.asKeyValueRange())
            parts.append(compose("{} label(s) {} time(s)", labels, count));
        return parts.join(", ").toStdString();
    }

    [[nodiscard]] QString endOfJob(int job) const {
        static const QStringList ends{"completed", "canceled", "aborted"};
        QString state;
        EXPECT_TRUE(eventually([&] { return ends.contains(state = cupsJobState(host, job)); }, 180s)) << state;
        return state;
    }

    /// The engine has no job of this printer under way or waiting.
    [[nodiscard]] bool isIdle(const QString& queueKey) const {
        return host.run({"ipptool", "-tv", uriOf(queueKey), "get-printer-attributes.test"})
            .text()
            .contains("queued-job-count (integer) = 0");
    }

    /// cupsd alone is sent SIGTERM, as at a shut-down, and ends its backends itself.
    void stopCups() const {
        const QString pid = host.runAsRoot({"cat", "/run/cups.service"}).text().trimmed();
        ASSERT_THAT(host.runAsRoot({"kill", "-TERM", pid}), Succeeded());
        ASSERT_TRUE(eventually([&] { return !host.runAsRoot({"kill", "-0", pid}).succeeded(); }, 120s));
        host.stopService(Service::cups); // Only tidies what the ended one left.
    }

    /// Pictures as they are, larger than what the sockets hold, so that a label is under way for a while.
    void picturesAsTheyAre(const QString& queueKey) const {
        ASSERT_TRUE(
            QueueLanguageStore::save({.language = PrinterLanguage::tspl}, queueKey, QueueLanguageStore::path(paths)));
    }

    sim::NetworkPrinter first{"10.77.0.2", sim::Identity::ethernet(1)};
};

/// cupsd stops while the printer takes the job's last bytes, and starts again a second later.
enum class Stop {
    terminated, // SIGTERM, as at a shut-down: it ends its backends itself.
    // Frozen, so that it never hears what its backend, which has the engine's answer, tells it, and then ended: as
    // when it stops before its backend's word and keeps the job to send again at a later start.
    unheard,
};

struct Case {
    Document document;
    int labels;
    Stop stop;
};

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    return compose("{}{}Labels{}", info.param.document == Document::raw ? "Raw" : "Pdf", info.param.labels,
                   info.param.stop == Stop::terminated ? "Terminated" : "Unheard")
        .toStdString();
}

class SentAgainAfterItPrintedTest : public SentAgainTest, public testing::WithParamInterface<Case> {
protected:
    [[nodiscard]] bool isRaw() const { return GetParam().document == Document::raw; }
    [[nodiscard]] int labels() const { return GetParam().labels; }

    [[nodiscard]] QByteArray document(int round) const {
        return isRaw() ? rawJob(round, labels(), 0) : pdfJob(round, labels()).as(sample::Format::pdf);
    }

    /// cupsd frozen until the engine has ended the send, then killed: the backend has gone with the answer.
    void stopUnheard() const {
        const QString pid = host.runAsRoot({"cat", "/run/cups.service"}).text().trimmed();
        ASSERT_THAT(host.runAsRoot({"kill", "-STOP", pid}), Succeeded());
        ASSERT_TRUE(eventually([&] { return isIdle(firstKey); }, 60s));
        ASSERT_THAT(host.runAsRoot({"kill", "-KILL", pid}), Succeeded());
        ASSERT_TRUE(eventually([&] { return !host.runAsRoot({"kill", "-0", pid}).succeeded(); }));
        host.stopService(Service::cups);
        // The user had paused the queue that it was on: it waits there, until moved to the printer's other queue.
        ASSERT_THAT(host.runAsRoot({"sed", "-i", R"(/^<Printer Labels>/,/^<\/Printer>/s/^State .*/State Stopped/)",
                                    "/etc/cups/printers.conf"}),
                    Succeeded());
    }
};

TEST_P(SentAgainAfterItPrintedTest, IsAnsweredAsPrintedOnWhicheverQueueOfThePrinterItComesBack) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&first}, {firstKey}));
    // A killed cupsd forgets what it had not yet saved, which it saves some 30 s after a change.
    ASSERT_THAT(host.runAsRoot({"sh", "-c", "echo 'DirtyCleanInterval 0' >>/etc/cups/cupsd.conf"}), Succeeded());
    host.stopService(Service::cups);
    host.startService(Service::cups);
    for (const char* queue : {"Labels", "Second"})
        ASSERT_NO_FATAL_FAILURE(addQueue(host, queue, uriOf(firstKey)));
    // Printed once at once: how many bytes the job takes, so that the printer takes it in about five seconds.
    ASSERT_EQ(endOfJob(print("Labels", document(0), isRaw())), "completed");
    const qsizetype total = first.received().size();
    ASSERT_TRUE(eventually([&] { return countsOf(first, 0, labels(), isRaw()) == QList<int>(labels(), 1); }));
    first.forget();
    first.setFaults({.bytesPerSecond = std::max<qsizetype>(total / 5, 1)});

    const int job = print("Labels", document(1), isRaw());
    // All but about the last KB, where the printer slows down so that it is caught there: a PDF's labels, drawn
    // anew, take some hundred bytes more or less.
    ASSERT_TRUE(eventually([&] { return first.received().size() >= total - 16 * 1024; }, 60s));
    first.setFaults({.bytesPerSecond = 2048});
    ASSERT_TRUE(eventually([&] { return first.received().size() >= total - 3 * 1024; }, 60s));
    if (GetParam().stop == Stop::terminated) {
        ASSERT_NO_FATAL_FAILURE(stopCups());
        std::this_thread::sleep_for(1s); // As a service manager starts it again.
        host.startService(Service::cups);
    } else {
        ASSERT_NO_FATAL_FAILURE(stopUnheard());
        host.startService(Service::cups);
        ASSERT_EQ(cupsJobState(host, job), "pending");
        ASSERT_THAT(host.run({"lpmove", compose("Labels-{}", job), "Second"}), Succeeded());
    }

    EXPECT_EQ(endOfJob(job), "completed");
    ASSERT_TRUE(eventually([&] { return isIdle(firstKey); }));
    // The printer has all that the engine sent; what it makes of the bytes may still be on its way.
    EXPECT_TRUE(eventually([&] { return !countsOf(first, 1, labels(), isRaw()).contains(0); }));
    const QList<int> counts = countsOf(first, 1, labels(), isRaw());
    EXPECT_EQ(counts, QList<int>(labels(), 1)) << shown(counts);
}

INSTANTIATE_TEST_SUITE_P(, SentAgainAfterItPrintedTest,
                         testing::Values(Case{Document::raw, 300, Stop::terminated},
                                         Case{Document::pdf, 100, Stop::terminated},
                                         Case{Document::raw, 300, Stop::unheard},
                                         Case{Document::pdf, 100, Stop::unheard}),
                         nameOf);

/// The user restarts, from CUPS's list, a job that CUPS has shown completed: it prints once more, every label, and
/// once more at each restart.
using RestartedByTheUserTest = SentAgainTest;

TEST_F(RestartedByTheUserTest, PrintsOnceMoreAtEachRestart) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&first}, {firstKey}));
    ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", uriOf(firstKey)));
    constexpr int labels = 3;
    const int job = print("Labels", rawJob(1, labels, 0), true);
    for (int times = 1; times <= 3; ++times) {
        ASSERT_EQ(endOfJob(job), "completed");
        ASSERT_TRUE(eventually([&] { return isIdle(firstKey); }));
        EXPECT_TRUE(eventually([&] { return countsOf(first, 1, labels, true) == QList<int>(labels, times); }))
            << shown(countsOf(first, 1, labels, true)) << " after " << times - 1 << " restart(s)";
        if (times < 3)
            ASSERT_THAT(host.run({"lp", "-i", compose("Labels-{}", job), "-H", "restart"}), Succeeded());
    }
}

/// `lpmove` while the engine sends the job: to another printer, it prints there whole, and the first printer stops
/// after the label under way, as on a cancel.
class MovedToAnotherPrinterTest : public SentAgainTest {
protected:
    /// Each printer with a queue of its own: "Labels" and "Elsewhere".
    void startBoth() {
        ASSERT_NO_FATAL_FAILURE(startEngine({&first, &second}, {firstKey, secondKey}));
        for (const char* key : {firstKey, secondKey})
            ASSERT_NO_FATAL_FAILURE(picturesAsTheyAre(key));
        ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", uriOf(firstKey)));
        ASSERT_NO_FATAL_FAILURE(addQueue(host, "Elsewhere", uriOf(secondKey)));
    }

    sim::NetworkPrinter second{"10.77.0.3", sim::Identity::ethernet(2)};
};

TEST_F(MovedToAnotherPrinterTest, PrintsWholeThereAndTheFirstStopsAfterTheLabelUnderWay) {
    ASSERT_NO_FATAL_FAILURE(startBoth());

    // Labels larger than what the sockets hold, and a printer that takes about one a second.
    constexpr int labels = 12;
    const QByteArray warm = rawJob(0, labels, 150'000);
    ASSERT_EQ(endOfJob(print("Labels", warm, true)), "completed");
    first.setFaults({.bytesPerSecond = first.received().size() / labels});
    first.forget();

    const int job = print("Labels", rawJob(1, labels, 150'000), true);
    ASSERT_TRUE(eventually([&] { return first.labelCount() >= 3; }, 60s));
    const int outAtMove = first.labelCount();
    ASSERT_THAT(host.run({"lpmove", compose("Labels-{}", job), "Elsewhere"}), Succeeded());

    EXPECT_EQ(endOfJob(job), "completed");
    EXPECT_TRUE(eventually([&] { return countsOf(second, 1, labels, true) == QList<int>(labels, 1); }))
        << shown(countsOf(second, 1, labels, true));
    ASSERT_TRUE(eventually([&] { return isIdle(firstKey) && isIdle(secondKey); }));
    const QList<int> there = countsOf(second, 1, labels, true);
    EXPECT_EQ(there, QList<int>(labels, 1)) << shown(there);
    // The label under way goes whole, and so do those in the sockets' buffers, and what the printer takes in the
    // second before the engine looks again at CUPS's job.
    const QList<int> here = countsOf(first, 1, labels, true);
    EXPECT_THAT(here, testing::Each(testing::Le(1))) << shown(here);
    EXPECT_LE(std::accumulate(here.begin(), here.end(), 0), outAtMove + 3) << shown(here) << " after " << outAtMove;
}

/// Moved to another printer and back while the first still sends: the first prints the rest, each label once, and
/// the job ends completed.
TEST_F(MovedToAnotherPrinterTest, MovedBackTheFirstPrintsTheRest) {
    ASSERT_NO_FATAL_FAILURE(startBoth());

    constexpr int labels = 12;
    ASSERT_EQ(endOfJob(print("Labels", rawJob(0, labels, 150'000), true)), "completed");
    const qsizetype perSecond = first.received().size() / labels;
    first.forget();
    first.setFaults({.bytesPerSecond = perSecond});
    second.setFaults({.bytesPerSecond = perSecond});

    const int job = print("Labels", rawJob(1, labels, 150'000), true);
    ASSERT_TRUE(eventually([&] { return first.labelCount() >= 3; }, 60s));
    ASSERT_THAT(host.run({"lpmove", compose("Labels-{}", job), "Elsewhere"}), Succeeded());
    ASSERT_TRUE(eventually([&] { return cupsJobState(host, job) == "processing" && !isIdle(secondKey); }, 60s));
    ASSERT_THAT(host.run({"lpmove", compose("Elsewhere-{}", job), "Labels"}), Succeeded());

    EXPECT_EQ(endOfJob(job), "completed");
    ASSERT_TRUE(eventually([&] { return isIdle(firstKey) && isIdle(secondKey); }));
    const QList<int> here = countsOf(first, 1, labels, true);
    EXPECT_EQ(here, QList<int>(labels, 1)) << shown(here);
}

}

}
