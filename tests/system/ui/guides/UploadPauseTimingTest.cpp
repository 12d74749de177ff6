#include "core/Compose.h"
#include "core/Mac.h"
#include "printer-sim/LanPort.h"
#include "queues/EngineServing.h"
#include "queues/QueueStop.h"
#include "registry/PrinterLookupTable.h"
#include "ui/guides/model/QueuePause.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <future>
#include <thread>

namespace corvane::test {

namespace {

struct Road {
    const char* name;
    int queues;         // All of them for the one printer.
    bool throughEngine; // Otherwise CUPS's own backend sends straight to the printer.
};

}

/// A job that is sent while the upload's pause looks at its printer's queues and stops them one after another: CUPS
/// may start it at any moment of that. A stop under it would put it back in line to print again from its start, though
/// CUPS's socket backend sends all of it regardless. Each first label comes out once, every queue takes jobs again
/// after the upload, and no job is left in line for the user to resume.
class UploadPauseTiming : public SystemAppTest, public testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        SystemAppTest::SetUp();
        const Road road = GetParam();
        if (road.throughEngine) {
            services().lookupTable.upsert({.serialNumber = printer.serial(),
                                           .model = "7731R",
                                           .connectionType = "LAN",
                                           .ipAddress = lanAddress,
                                           .ethernetMAC = normalizeMac(printer.identity().ethernetMac)});
            engine = host.start({"corvane", "--print-engine"});
            ASSERT_TRUE(eventually(
                [&] { return installer().queues.engine.servingKeys().contains(printer.serial() + "/lan"); }));
        }
        for (int queue = 1; queue <= road.queues; ++queue) {
            const QString name = compose("Labels{}", queue);
            if (road.throughEngine)
                ASSERT_TRUE(installer().queues.installation.installEngineQueue({name, {}, printer.serial(), "lan"}));
            else
                ASSERT_THAT(host.run({"lpadmin", "-p", name, "-E", "-v", "socket://" + lanAddress}), Succeeded());
            queues += name;
        }
    }

    /// Two labels, each with a picture that the printer takes a while to read in.
    QString writeJob(int number) {
        const QString picture = "^GFA,4000,4000,50," + QString("5A").repeated(4000);
        QString job;
        for (const QString which : {"first", "second"})
            job += compose("^XA^PW400^LL200^FO10,10^A0N,30,30^FD{}-{}^FS^FO10,60{}^FS^XZ\n", which, number, picture);
        const QString path = compose("/tmp/job-{}.zpl", number);
        writeFile(path, job.toLatin1());
        return path;
    }

    [[nodiscard]] qsizetype countLabels(const QString& text) const {
        return std::ranges::count_if(printer.labels(),
                                     [&](const sim::Label& label) { return label.texts.contains(text); });
    }

    [[nodiscard]] bool isEnabled(const QString& queue) {
        return !host.run({"lpstat", "-p", queue}).text().contains("disabled");
    }

    /// As `FirmwareUploadRun` does: pause, wait for the jobs under way, hold the pause a while, restore.
    PausedQueues::Enabling runPause(QueuePause& pause) {
        const QueuePause::Paused paused = pause.pause(clock.now());
        EXPECT_THAT(paused.names, testing::UnorderedElementsAreArray(queues));
        EXPECT_THAT(paused.notPaused, IsEmpty());
        QStringList waiting = paused.waiting;
        for (const Deadline deadline(clock, 60s); !waiting.isEmpty() && !deadline.hasPassed();) {
            clock.sleepFor(500ms);
            pause.renewHold(clock.now());
            waiting = pause.stopWhereSafe();
        }
        EXPECT_THAT(waiting, IsEmpty()) << "a job under way did not end";
        for (const QString& queue : std::as_const(queues))
            EXPECT_FALSE(isEnabled(queue)) << queue << " was not stopped";
        pause.keepPaused();
        return pause.restore();
    }

    const QString lanAddress = "10.77.0.5";
    sim::NetworkPrinter printer{lanAddress};
    std::unique_ptr<Process> engine;
    QStringList queues;
};

TEST_P(UploadPauseTiming, AJobSentWhileThePauseStopsTheQueuesPrintsOnceAndNoQueueIsLeftStopped) {
    const QueuePause::Printer target{.serial = printer.serial(), .ipAddress = lanAddress};
    // How long a pause and its restore take here with no job, over which the jobs' moments are spread.
    const SteadyTime begun = clock.steadyNow();
    {
        QueuePause pause(installer().queues.cups.tools, services().platform.printSystem, paths, target);
        std::ignore = runPause(pause);
    }
    const Duration span = clock.steadyNow() - begun;
    printer.setFaults({.bytesPerSecond = 40'000});

    constexpr int moments = 7;
    for (int number = 0; number < moments; ++number) {
        const QString job = writeJob(number);
        const QString queue = queues[number % queues.size()];
        QueuePause pause(installer().queues.cups.tools, services().platform.printSystem, paths, target);
        std::future<PausedQueues::Enabling> restored = std::async(std::launch::async, [&] { return runPause(pause); });
        std::this_thread::sleep_for(span * number / (moments - 1));
        // Every other one asks to start at once, as one whose sender read the queue's default hold before the pause
        // set it does; a sender refused in the moment of a stop tries again, as CUPS's own backends do.
        const QStringList start = number % 2 == 1 ? QStringList{"-H", "immediate"} : QStringList();
        ProcessResult sent = host.run(QStringList{"lp", "-d", queue, "-o", "raw"} + start + QStringList(job));
        for (int again = 0; again < 20 && sent.text().contains("not accepting jobs"); ++again) {
            std::this_thread::sleep_for(50ms);
            sent = host.run(QStringList{"lp", "-d", queue, "-o", "raw"} + start + QStringList(job));
        }
        ASSERT_THAT(sent, Succeeded());
        const PausedQueues::Enabling enabling = restored.get();

        EXPECT_THAT(enabling.keptStopped, IsEmpty()) << "job " << number;
        EXPECT_THAT(enabling.left, IsEmpty()) << "job " << number;
        for (const QString& name : std::as_const(queues)) {
            if (!isEnabled(name)) {
                ADD_FAILURE() << name << " was left stopped, job " << number;
                ASSERT_THAT(host.run({"cupsenable", name}), Succeeded()) << "as its user would";
            }
        }
        const QString first = compose("first-{}", number);
        EXPECT_TRUE(eventually([&] { return countLabels(compose("second-{}", number)) > 0; }, 30s))
            << "job " << number << " did not print";
        const auto jobsInLine = [&] { return host.run({"lpstat", "-o"}).text(); };
        EXPECT_TRUE(eventually([&] { return jobsInLine().isEmpty(); }, 10s))
            << "a job is left in line: " << jobsInLine().toStdString();
        EXPECT_EQ(countLabels(first), 1) << "job " << number;
    }
    // A job that was put back in line would print again once its queue takes jobs.
    std::this_thread::sleep_for(3s);
    for (int number = 0; number < moments; ++number)
        EXPECT_EQ(countLabels(compose("first-{}", number)), 1) << "job " << number;
    EXPECT_THAT(printer.errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, UploadPauseTiming,
                         testing::Values(Road{"OneSocketQueue", 1, false}, Road{"FourSocketQueues", 4, false},
                                         Road{"OneEngineQueue", 1, true}, Road{"FourEngineQueues", 4, true}),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}
