// Jobs that CUPS takes back while the engine sends them to a printer that takes bytes at a printer's pace: each
// label comes out once, and CUPS ends a job completed only when all of it came out.
#include "core/Compose.h"
#include "label/QueueLanguageStore.h"
#include "system/engine/EngineHostTest.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";
constexpr char uri[] = "ipp://localhost:6311/ipp/print/7731R00001E/lan";
constexpr int labelCount = 8;

/// What takes the job back, as the user or the system does it.
enum class Road {
    restart,      // cupsd and its backends get SIGTERM, as from the service manager, and cupsd starts again.
    pause,        // `cupsdisable`, then `cupsenable`: what the desktop's printer settings do.
    move,         // `lpmove` to the printer's second queue.
    cancel,       // The user's `cancel`.
    engineKilled, // SIGKILL for the engine; the next one starts.
    cupsKilled,   // SIGKILL for cupsd alone, which had saved the job; its backend goes on; cupsd starts again.
    cupsKilledBeforeSaving, // The same, before cupsd had saved the job.
    peerRestart,            // Another computer's cupsd and its backends get SIGTERM, and its cupsd starts again.
    peerPause,              // Another computer's user pauses its queue and resumes it.
    peerMove,               // Another computer's user moves the job to its second queue of the printer.
    backendKilled,          // SIGKILL for the job's backend alone, which leaves without a word to the engine.
};
enum class Document { raw, pdf };
/// How the sending CUPS's queue is made: driverless, as Corvane's own are, or raw, with no filters and no driver.
enum class Queue { driverless, raw };

struct Case {
    Road road;
    Document document;
    Queue queue = Queue::driverless;
};

std::string nameOf(const testing::TestParamInfo<Case>& info) {
    static const char* const roads[] = {
        "Restart",     "Pause",     "Move",     "Cancel",       "EngineKilled", "CupsKilled", "CupsKilledBeforeSaving",
        "PeerRestart", "PeerPause", "PeerMove", "BackendKilled"};
    return std::string(roads[int(info.param.road)]) + (info.param.document == Document::raw ? "Raw" : "Pdf") +
           (info.param.queue == Queue::raw ? "OnARawQueue" : "");
}

[[nodiscard]] bool isPeerRoad(Road road) {
    return road == Road::peerRestart || road == Road::peerPause || road == Road::peerMove;
}

class TakenBackTest : public EngineHostTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
        // Its pictures as they are, so that a label is under way at the printer for a while. A PDF's eight labels
        // still fit in the sockets' buffers: the engine has written the last before CUPS takes the job back.
        ASSERT_TRUE(
            QueueLanguageStore::save({.language = PrinterLanguage::tspl}, queueKey, QueueLanguageStore::path(paths)));
        const QString printerURI = other ? "ipp://10.77.0.100:6311/ipp/print/7731R00001E/lan" : uri;
        for (const char* queue : {"Labels", "Second"}) {
            if (GetParam().queue == Queue::raw)
                ASSERT_THAT(client().run({"lpadmin", "-p", queue, "-E", "-v", printerURI, "-m", "raw"}), Succeeded());
            else
                ASSERT_NO_FATAL_FAILURE(addQueue(client(), queue, printerURI));
        }
        // A killed cupsd forgets what it had not yet saved, which it saves some 30 s after a change. The queues were
        // made long before; where it had saved the job too, as it has one under way for longer, it saves at once.
        if (GetParam().road == Road::cupsKilled)
            ASSERT_THAT(host.runAsRoot({"sh", "-c", "echo 'DirtyCleanInterval 0' >>/etc/cups/cupsd.conf"}),
                        Succeeded());
        if (GetParam().road == Road::cupsKilled || GetParam().road == Road::cupsKilledBeforeSaving) {
            host.stopService(Service::cups);
            host.startService(Service::cups);
        }
        // Printed once at once: how many bytes a label takes, so that the printer can take about two a second. A
        // cancel is judged by what the printer takes while the engine looks again at CUPS's job, every second: there
        // it takes one.
        const int job = print(0);
        ASSERT_EQ(endOfJob(job), "completed");
        ASSERT_EQ(printer.labelCount(), labelCount);
        const int labelsASecond = GetParam().road == Road::cancel ? 1 : 2;
        paced = {.bytesPerSecond = printer.received().size() / labelCount * labelsASecond};
        forgetLabels();
        printer.setFaults(paced);
    }

    [[nodiscard]] bool isRaw() const { return GetParam().document == Document::raw; }

    /// The computer whose CUPS sends the jobs.
    [[nodiscard]] const Host& client() const { return other ? *other : host; }

    /// What label `index` of the document of round `round` shows.
    [[nodiscard]] QString codeOf(int round, int index) const {
        return isRaw() ? compose("RAW{}L{}", round, index) : document(round).barcodeOn(index);
    }

    [[nodiscard]] sample::ShippingLabel document(int round) const {
        return {.barcode = compose("TAKEN{}", round), .pages = labelCount};
    }

    /// Sends the document of this round to the queue; CUPS's number of the job.
    int print(int round, const QString& queue = "Labels") {
        QByteArray content;
        if (isRaw()) {
            // More than the sockets' buffers between the engine and the printer hold: a send under way is still at
            // the engine when CUPS takes the job back, and what stops it there shows.
            for (int index = 0; index < labelCount; ++index)
                content +=
                    compose("^XA^FO20,20^FD{}^FS^FX{}^FS^XZ\n", codeOf(round, index), QString(rawLabelFiller, u'x'))
                        .toLatin1();
        } else {
            content = document(round).as(sample::Format::pdf);
        }
        const QStringList options = isRaw() ? QStringList{"-o", "raw"} : QStringList{};
        const ProcessResult sent =
            client().run(QStringList{"lp", "-d", queue} + options + QStringList{saved(client(), "job", content)});
        EXPECT_THAT(sent, Succeeded());
        return QRegularExpression(queue + R"(-(\d+))").match(sent.text()).captured(1).toInt();
    }

    /// How many times each label of round `round` came out.
    [[nodiscard]] QList<int> countsOf(int round) const {
        QList<int> counts(labelCount, 0);
        for (const QStringList& codes : codesOut()) {
            for (int index = 0; index < labelCount; ++index)
                counts[index] += int(codes.contains(codeOf(round, index)));
        }
        return counts;
    }

    /// What each label that came out shows, in their order. A picture's barcodes are read once: that takes a while.
    [[nodiscard]] const QList<QStringList>& codesOut() const {
        const QList<sim::Label> labels = printer.labels();
        for (qsizetype index = m_codesOut.size(); index < labels.size(); ++index)
            m_codesOut.append(isRaw() ? labels[index].texts : labels[index].barcodeTexts());
        return m_codesOut;
    }

    void forgetLabels() {
        printer.forget();
        m_codesOut.clear();
    }

    [[nodiscard]] static int sum(const QList<int>& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }

    [[nodiscard]] static std::string shown(const QList<int>& counts) {
        QStringList numbers;
        for (const int count : counts)
            numbers.append(QString::number(count));
        return numbers.join(u' ').toStdString();
    }

    [[nodiscard]] QString endOfJob(int job) const {
        static const QStringList ends{"completed", "canceled", "aborted"};
        QString state;
        EXPECT_TRUE(eventually([&] { return ends.contains(state = cupsJobState(client(), job)); }, 120s)) << state;
        return state;
    }

    /// Once the sending CUPS has no job left, the engine has none, and the printer has taken in all that it was sent,
    /// nothing more can come out: what came out by then is all that ever will.
    void awaitQuiet() const {
        const QString engineQueue = compose("ipp://localhost:6311/ipp/print/{}", queueKey);
        EXPECT_TRUE(eventually(
            [&] {
                const auto sessions = printer.sessions();
                return client().run({"lpstat", "-o"}).text().trimmed().isEmpty() &&
                       host.run({"ipptool", "-tv", engineQueue, "get-printer-attributes.test"})
                           .text()
                           .contains("queued-job-count (integer) = 0") &&
                       std::ranges::all_of(
                           sessions, [](const sim::SessionRecord& session) { return session.closedAt.has_value(); });
            },
            120s))
            << "still under way";
    }

    [[nodiscard]] bool isStopped(const QString& queue) const {
        return client().run({"lpstat", "-p", queue}).text().contains("disabled");
    }

    /// As a crash or the kernel's out-of-memory killer ends it: its backends go on, on their own.
    static void killCups(const Host& on) {
        ASSERT_THAT(on.runAsRoot({"sh", "-c", "kill -KILL \"$(cat /run/cups.service)\""}), Succeeded());
        on.stopService(Service::cups); // Only tidies the socket that the dead one left.
        on.startService(Service::cups);
    }

    void takeBack(int job) {
        switch (GetParam().road) {
        case Road::restart:
        case Road::peerRestart: restartCups(client()); break;
        case Road::cupsKilled:
            ASSERT_TRUE(eventually([&] {
                return host
                    .runAsRoot({"test", "-e", "/var/spool/cups/c" + QString::number(job).rightJustified(5, u'0')})
                    .succeeded();
            }));
            [[fallthrough]];
        case Road::cupsKilledBeforeSaving: ASSERT_NO_FATAL_FAILURE(killCups(host)); break;
        case Road::pause:
        case Road::peerPause:
            ASSERT_THAT(client().run({"cupsdisable", "Labels"}), Succeeded());
            ASSERT_THAT(client().run({"cupsenable", "Labels"}), Succeeded());
            break;
        case Road::move:
        case Road::peerMove:
            ASSERT_THAT(client().run({"lpmove", compose("Labels-{}", job), "Second"}), Succeeded());
            break;
        case Road::cancel: ASSERT_THAT(host.run({"cancel", QString::number(job)}), Succeeded()); break;
        case Road::backendKilled:
            ASSERT_THAT(
                host.runAsRoot(
                    {"sh", "-c", "for pid in $(pgrep -P \"$(cat /run/cups.service)\"); do kill -KILL $pid; done"}),
                Succeeded());
            break;
        case Road::engineKilled:
            engine->stop(SIGKILL);
            engine.reset();
            break;
        }
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    sim::Faults paced;                     // A label or two a second.
    qsizetype rawLabelFiller = 1'500'000;  // Characters of comment in each raw label.
    mutable QList<QStringList> m_codesOut; // Of the labels that came out since the printer last forgot them.
    const std::optional<Host> other =
        isPeerRoad(GetParam().road) ? std::optional<Host>(std::in_place, "host-b", "10.77.0.101") : std::nullopt;
};

TEST_P(TakenBackTest, EachLabelComesOutOnceAndCupsEndsTheJobCompletedOnlyWhenAllCameOut) {
    // The moments: while the first label comes out, in the middle, and while the last goes out, which the printer has
    // taken in whole once the one before it has come out.
    for (const int before : {0, labelCount / 2, labelCount - 2}) {
        const int round = before + 1;
        SCOPED_TRACE(compose("taken back after {} labels", before).toStdString());
        const int job = print(round);
        ASSERT_TRUE(eventually(
            [&] { return printer.received().contains(isRaw() ? "^XA" : "CLS") && printer.labelCount() >= before; }));
        const int outBefore = printer.labelCount(); // This round's, and later than `before` on a busy machine.
        ASSERT_NO_FATAL_FAILURE(takeBack(job));

        switch (GetParam().road) {
        case Road::peerRestart:
        case Road::peerPause:
        case Road::peerMove:
            if (GetParam().queue == Queue::driverless) {
                // Another computer's CUPS makes the document anew for each try, so nothing tells the job sent again
                // from another computer's of the same number, title and user: it is refused, never answered as
                // printed nor cut to a rest that may be another job's.
                // A send that had not begun is sent again whole, once.
                const QString end = endOfJob(job);
                awaitQuiet();
                const QList<int> settled = countsOf(round);
                EXPECT_THAT(settled, testing::Each(testing::Le(1))) << shown(settled);
                EXPECT_GE(sum(settled), before) << shown(settled);
                if (end == "completed")
                    EXPECT_EQ(settled, QList<int>(labelCount, 1)) << "completed only when all came out";
                break;
            }
            [[fallthrough]];
        case Road::backendKilled: {
            // CUPS shows the job completed at once, while the engine still sends it, or sends it again, or ends it:
            // no label comes out twice, and a job shown completed comes out whole.
            const QString end = endOfJob(job);
            if (end == "completed")
                EXPECT_TRUE(eventually([&] { return countsOf(round) == QList<int>(labelCount, 1); }))
                    << shown(countsOf(round));
            if (isStopped("Labels"))
                ASSERT_THAT(host.run({"cupsenable", "Labels"}), Succeeded());
            awaitQuiet();
            const QList<int> settled = countsOf(round);
            EXPECT_THAT(settled, testing::Each(testing::Le(1))) << shown(settled) << ' ' << end.toStdString();
            if (end == "completed")
                EXPECT_EQ(settled, QList<int>(labelCount, 1)) << "completed only when all came out";
            break;
        }
        case Road::restart:
        case Road::cupsKilled:
        case Road::pause:
        case Road::move:
            EXPECT_EQ(endOfJob(job), "completed");
            // The last labels may still be on their way through the sockets.
            awaitQuiet();
            EXPECT_EQ(countsOf(round), QList<int>(labelCount, 1)) << shown(countsOf(round));
            break;
        case Road::cupsKilledBeforeSaving:
            // The next cupsd knows nothing of the job, nor counts it; its backend, left alone, sends it to its end.
            awaitQuiet();
            EXPECT_EQ(countsOf(round), QList<int>(labelCount, 1)) << shown(countsOf(round));
            EXPECT_EQ(cupsJobState(host, job), "");
            break;
        case Road::cancel: {
            EXPECT_EQ(endOfJob(job), "canceled");
            // The label under way goes whole, and so do those in the sockets' buffers, and what the printer takes in
            // the second before the engine looks again at CUPS's job. Counted from what had come out at the cancel,
            // so that a cancel noticed only at the job's end fails at the first two moments, however slow the
            // machine.
            // Nothing later prints it by itself.
            awaitQuiet();
            const QList<int> settled = countsOf(round);
            EXPECT_THAT(settled, testing::Each(testing::Le(1)));
            EXPECT_LE(sum(settled), outBefore + 3) << shown(settled) << " after " << outBefore;
            break;
        }
        case Road::engineKilled: {
            // CUPS's backend had the beginning of an answer: it keeps the job, and stops the queue. Only a job that
            // had all gone to the printer before can have been answered.
            ASSERT_TRUE(eventually([&] { return isStopped("Labels") || cupsJobState(host, job) == "completed"; }));
            if (!isStopped("Labels")) {
                EXPECT_TRUE(eventually([&] { return countsOf(round) == QList<int>(labelCount, 1); }))
                    << shown(countsOf(round));
                ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
                break;
            }
            const QList<int> cut = countsOf(round);
            EXPECT_THAT(cut, testing::Each(testing::Le(1))) << shown(cut);
            // Once, its user pauses the queue before the next engine starts; that is not undone.
            const bool isPausedByUser = before == labelCount / 2;
            if (isPausedByUser)
                ASSERT_THAT(host.run({"cupsdisable", "Labels"}), Succeeded());
            ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
            EXPECT_EQ(endOfJob(job), "aborted");
            EXPECT_THAT(cupsJobMessage(host, job), HasText("Check whether its labels came out"));
            if (isPausedByUser) {
                // What must not happen comes, if at all, within the engine's call that ended the job.
                EXPECT_FALSE(eventually([&] { return !isStopped("Labels"); }, 3s))
                    << "a queue that its user paused stays paused";
                ASSERT_THAT(host.run({"cupsenable", "Labels"}), Succeeded());
            } else {
                EXPECT_TRUE(eventually([&] { return !isStopped("Labels"); })) << "the queue goes on by itself";
            }
            // Nothing more of it comes out, and the next job prints, once; no longer at a pace that shows a cut.
            printer.setFaults({});
            const int nextRound = round + 100;
            const int next = print(nextRound);
            EXPECT_EQ(endOfJob(next), "completed");
            awaitQuiet();
            EXPECT_EQ(countsOf(nextRound), QList<int>(labelCount, 1)) << shown(countsOf(nextRound));
            EXPECT_EQ(countsOf(round), cut);
            printer.setFaults(paced);
            break;
        }
        }
        forgetLabels();
    }
}

/// Jobs that CUPS takes back before the engine begins to send them.
using NotYetSentTest = TakenBackTest;

TEST_P(NotYetSentTest, AJobCancelledWhileItWaitsBehindAnotherPrintsNothingAndTheOtherPrintsOnce) {
    const int first = print(1);
    ASSERT_TRUE(eventually([&] { return countsOf(1).at(0) == 1; }));
    // The printer's second queue: its job comes to the engine at once, and waits there for the printer.
    const int second = print(2, "Second");
    const QString engineQueue = compose("ipp://localhost:6311/ipp/print/{}", queueKey);
    ASSERT_TRUE(eventually([&] {
        return host.run({"ipptool", "-tv", engineQueue, "get-printer-attributes.test"})
            .text()
            .contains("queued-job-count (integer) = 2");
    }));
    ASSERT_THAT(host.run({"cancel", QString::number(second)}), Succeeded());

    // Its backend waits up to 30 s for the answer, and the printer is free well before then.
    EXPECT_EQ(endOfJob(second), "canceled");
    EXPECT_EQ(endOfJob(first), "completed");
    awaitQuiet();
    EXPECT_EQ(countsOf(1), QList<int>(labelCount, 1)) << shown(countsOf(1));
    EXPECT_EQ(countsOf(2), QList<int>(labelCount, 0)) << shown(countsOf(2));
}

INSTANTIATE_TEST_SUITE_P(, NotYetSentTest,
                         testing::Values(Case{Road::cancel, Document::raw}, Case{Road::cancel, Document::pdf}), nameOf);

/// A cancel at a pace at which a label takes a few seconds: the engine looks again at CUPS's job within the first
/// third of the label under way, so that whatever else comes out after it was queued ahead of the printer.
class CancelledTest : public TakenBackTest {
protected:
    void SetUp() override {
        // Raw labels of the size of a small picture: several of them fit in the sockets' buffers.
        rawLabelFiller = 32'000;
        ASSERT_NO_FATAL_FAILURE(TakenBackTest::SetUp());
        paced.bytesPerSecond = std::max<qsizetype>(paced.bytesPerSecond / secondsALabel, 1);
        printer.setFaults(paced);
    }

    static constexpr int secondsALabel = 3;
};

TEST_P(CancelledTest, NothingComesOutAfterTheLabelUnderWay) {
    for (const int before : {1, labelCount / 2}) {
        const int round = before + 1;
        SCOPED_TRACE(compose("cancelled after {} labels", before).toStdString());
        const int job = print(round);
        ASSERT_TRUE(eventually([&] { return printer.labelCount() >= before; }, 120s));
        const int outBefore = printer.labelCount();
        ASSERT_NO_FATAL_FAILURE(takeBack(job));
        EXPECT_EQ(endOfJob(job), "canceled");
        awaitQuiet();
        const QList<int> settled = countsOf(round);
        EXPECT_THAT(settled, testing::Each(testing::Le(1))) << shown(settled);
        // The label under way, and the next only where the engine looked at CUPS just as that one began.
        EXPECT_LE(sum(settled), outBefore + 2) << shown(settled) << " after " << outBefore;
        EXPECT_GE(sum(settled), outBefore) << shown(settled);
        forgetLabels();
    }
}

INSTANTIATE_TEST_SUITE_P(, CancelledTest,
                         testing::Values(Case{Road::cancel, Document::pdf}, Case{Road::cancel, Document::raw}), nameOf);

INSTANTIATE_TEST_SUITE_P(
    , TakenBackTest,
    testing::Values(Case{Road::restart, Document::raw}, Case{Road::restart, Document::pdf},
                    Case{Road::pause, Document::raw}, Case{Road::pause, Document::pdf}, Case{Road::move, Document::raw},
                    Case{Road::move, Document::pdf}, Case{Road::cancel, Document::raw},
                    Case{Road::cancel, Document::pdf}, Case{Road::engineKilled, Document::raw},
                    Case{Road::engineKilled, Document::pdf}, Case{Road::peerRestart, Document::pdf},
                    Case{Road::cupsKilled, Document::raw}, Case{Road::cupsKilled, Document::pdf},
                    Case{Road::cupsKilledBeforeSaving, Document::pdf}, Case{Road::backendKilled, Document::raw},
                    // No filters: CUPS's backend sends the file itself, with the job's own
                    // attributes.
                    Case{Road::restart, Document::raw, Queue::raw}, Case{Road::pause, Document::raw, Queue::raw},
                    Case{Road::move, Document::raw, Queue::raw}, Case{Road::cancel, Document::raw, Queue::raw},
                    Case{Road::cupsKilled, Document::raw, Queue::raw}, Case{Road::peerPause, Document::pdf},
                    // Another computer's raw queue sends the very same document at each try.
                    Case{Road::peerRestart, Document::pdf, Queue::raw},
                    Case{Road::peerPause, Document::pdf, Queue::raw}, Case{Road::peerMove, Document::pdf, Queue::raw}),
    nameOf);

}

}
