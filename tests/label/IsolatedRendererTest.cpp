// Documents that take too long, too much memory or the renderer itself down, each against a renderer in another
// process that then goes on with the next job.

#include "label/IsolatedRenderer.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "kit/Await.h"
#include "kit/Printing.h"
#include "kit/Renderers.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

#include <QDir>

#include <algorithm>
#include <csignal>
#include <future>
#include <thread>

#include <unistd.h>

namespace corvane::test {
namespace {

using sample::Format;
using Status = RenderResult::Status;
using Clock = std::chrono::steady_clock;

const RenderSettings settings{.media = MediaSize::fromInches(4, 6)};

/// Pages of labels, drawn the same in another process as in this one.
TEST(IsolatedRenderer, GivesTheJobThatRenderingHereGives) {
    IsolatedRenderer isolated;
    LabelRenderer here(2);
    for (const Format format : sample::allFormats) {
        SCOPED_TRACE(sample::mimeType(format).toStdString());
        const QByteArray document = sample::ShippingLabel{.pages = 3}.as(format);
        const RenderSettings copies{.copies = 2, .media = settings.media};
        const RenderResult there = isolated.render(document, copies);
        const RenderResult expected = here.render(document, copies);
        ASSERT_EQ(there.status, Status::rendered) << there.reason;
        EXPECT_EQ(there.job.toBytes(), expected.job.toBytes());
        EXPECT_EQ(there.pageCount, expected.pageCount);
        EXPECT_EQ(there.firstLabel.has_value(), expected.firstLabel.has_value());
        EXPECT_EQ(there.firstPagePoints, expected.firstPagePoints);
    }
    const RenderResult damaged = isolated.render(sample::ShippingLabel{}.as(Format::pdf).chopped(40), settings);
    EXPECT_EQ(damaged.status, Status::refused);
    EXPECT_THAT(damaged.reason, HasText("end is missing"));
}

TEST(IsolatedRenderer, EndsADocumentThatRendersPastTheTimeBoundOrWhoseJobIsStopped) {
    const RenderBudget budget{.time = 2s};
    IsolatedRenderer renderer(budget);
    const QByteArray endless = sample::writeNestedForms(8); // 10^8 fills of the page.

    const RenderResult overTime = renderer.render(endless, settings);
    EXPECT_EQ(overTime.status, Status::refused);
    EXPECT_EQ(overTime.reason, budget.timeExceeded());
    EXPECT_THAT(overTime.reason, HasText("longer than 2 s"));

    std::stop_source stop;
    auto stopped = std::async(std::launch::async, [&] { return renderer.render(endless, settings, stop.get_token()); });
    std::this_thread::sleep_for(300ms);
    const Clock::time_point stoppedAt = Clock::now();
    stop.request_stop();
    EXPECT_EQ(stopped.get().status, Status::cancelled);
    EXPECT_LT(Clock::now() - stoppedAt, 1500ms);

    EXPECT_EQ(renderer.render(sample::ShippingLabel{}.as(Format::pdf), settings).status, Status::rendered);
}

/// Holds every renderer of this process still, as a computer that gives them no processor would, until it is let go.
class HeldRenderers {
public:
    HeldRenderers() {
        for (const qint64 pid : renderers(::getpid())) {
            if (::kill(static_cast<pid_t>(pid), SIGSTOP) == 0)
                m_held.append(pid);
        }
    }
    HeldRenderers(const HeldRenderers&) = delete;
    HeldRenderers& operator=(const HeldRenderers&) = delete;
    ~HeldRenderers() {
        for (const qint64 pid : m_held)
            ::kill(static_cast<pid_t>(pid), SIGCONT);
    }

private:
    QList<qint64> m_held;
};

// A busy computer keeps a renderer waiting for the processor: the wait is not the document's. A renderer that does
// not work at all is ended by the clock's longer bound.
TEST(IsolatedRenderer, CountsTheRenderersWorkNotTheTimeItWaitsAndEndsOneThatWaitsPastTheClocksBound) {
    const RenderBudget budget{.time = 1s, .clockTime = 6s};
    IsolatedRenderer renderer(budget);
    const QByteArray label = sample::ShippingLabel{}.as(Format::pdf);
    ASSERT_EQ(renderer.render(label, settings).status, Status::rendered);
    ASSERT_TRUE(eventually([] { return renderers(::getpid()).size() == 2; })) << "one more started ahead";

    std::future<RenderResult> waited;
    {
        const HeldRenderers held;
        waited = std::async(std::launch::async, [&] { return renderer.render(label, settings); });
        std::this_thread::sleep_for(budget.time * 2);
    }
    const RenderResult result = waited.get();
    EXPECT_EQ(result.status, Status::rendered) << result.reason.toStdString();

    const HeldRenderers held;
    const RenderResult stuck = renderer.render(label, settings);
    EXPECT_EQ(stuck.status, Status::refused);
    EXPECT_EQ(stuck.reason, budget.clockTimeExceeded());
    EXPECT_THAT(stuck.reason, HasText("longer than 6 s"));
}

TEST(IsolatedRenderer, EndsADocumentThatNeedsMoreMemoryThanTheBound) {
    const RenderBudget budget{.memoryBytes = 100'000'000};
    IsolatedRenderer renderer(budget);
    // Read as 125 MB and turned grey beside that, from a few hundred kilobytes.
    QImage picture(5600, 5600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QByteArray large = sample::writePicture(picture, "jpeg");

    const RenderResult result = renderer.render(large, settings);
    EXPECT_EQ(result.status, Status::refused);
    EXPECT_EQ(result.reason, budget.memoryExceeded());
    EXPECT_THAT(result.reason, HasText("more than 100 MB of memory"));
    EXPECT_EQ(renderer.render(sample::ShippingLabel{}.as(Format::jpeg), settings).status, Status::rendered);
}

TEST(IsolatedRenderer, ARendererThatDiesFailsItsOwnJobWhileOthersRender) {
    IsolatedRenderer renderer;
    auto doomed =
        std::async(std::launch::async, [&] { return renderer.render(sample::writeNestedForms(8), settings); });
    qint64 busy = 0;
    ASSERT_TRUE(eventually([&] { return (busy = busyRenderer(::getpid())) != 0; }));
    const QByteArray label = sample::ShippingLabel{}.as(Format::pdf);
    EXPECT_EQ(renderer.render(label, settings).status, Status::rendered);

    ASSERT_EQ(::kill(static_cast<pid_t>(busy), SIGKILL), 0);
    const RenderResult crashed = doomed.get();
    EXPECT_EQ(crashed.status, Status::refused);
    EXPECT_THAT(crashed.reason, HasText(compose("The renderer stopped with signal {}", SIGKILL)));
    EXPECT_EQ(renderer.render(label, settings).status, Status::rendered);
}

/// Resident and not of a file: its heap and stacks.
qint64 privateBytes(qint64 pid) {
    const QList<QByteArray> pages = Files::read(compose("/proc/{}/statm", pid)).value_or("").split(' ');
    return (pages.value(1).toLongLong() - pages.value(2).toLongLong()) * ::sysconf(_SC_PAGESIZE);
}

// Once the jobs stop, the renderer last at work is the one that waits, and what a long job left in it goes; the same
// process renders the next job.
TEST(IsolatedRenderer, AQuietEngineKeepsOneRendererAsLargeAsAtItsStart) {
    IsolatedRenderer renderer;
    const auto render = [&](int pages) {
        return renderer.render(sample::ShippingLabel{.pages = pages}.as(Format::urf), settings).status;
    };
    ASSERT_EQ(render(1), Status::rendered);
    ASSERT_TRUE(eventually([] { return renderers(::getpid()).size() == 2; })) << "one at work, one started beside it";
    ASSERT_TRUE(eventually([&] { return renderers(::getpid()).size() == 1; }, 10s));
    const qint64 worker = renderers(::getpid()).first();
    const qint64 usual = privateBytes(worker);

    ASSERT_EQ(render(30), Status::rendered);
    ASSERT_GT(privateBytes(worker), usual * 11 / 10) << "the long job left the renderer larger";
    EXPECT_TRUE(eventually(
        [&] { return renderers(::getpid()) == QList{worker} && privateBytes(worker) < usual * 11 / 10; }, 10s));
    EXPECT_EQ(render(1), Status::rendered);
}

qsizetype openDescriptors(qint64 pid) {
    return QDir(compose("/proc/{}/fd", pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

// Each job's document goes in memory of its own, on every road a job takes: none of it stays open in either process.
TEST(IsolatedRenderer, JobsLeaveNoDescriptorOpen) {
    IsolatedRenderer renderer;
    const QByteArray label = sample::ShippingLabel{}.as(Format::pwgRaster);
    ASSERT_EQ(renderer.render(label, settings).status, Status::rendered);
    ASSERT_TRUE(eventually([] { return renderers(::getpid()).size() == 1; }, 10s));
    const qsizetype engineHolds = openDescriptors(::getpid());
    // The same renderer takes each job in turn, as the one last at work.
    const qint64 worker = renderers(::getpid()).first();
    const qsizetype workerHolds = openDescriptors(worker);

    for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(renderer.render(label, settings).status, Status::rendered);
        EXPECT_EQ(renderer.render(QByteArray("%PDF-1.4\n") + QByteArray(200, 'x'), settings).status, Status::refused);
        // It lets go of the document once its answer is on its way.
        EXPECT_TRUE(eventually([&] { return openDescriptors(worker) == workerHolds; }));
    }
    // A job that is stopped, and one whose renderer is killed.
    for (const bool isKilled : {false, true}) {
        std::stop_source stop;
        auto endless = std::async(std::launch::async, [&] {
            return renderer.render(sample::writeNestedForms(8), settings, stop.get_token());
        });
        qint64 busy = 0;
        ASSERT_TRUE(eventually([&] { return (busy = busyRenderer(::getpid())) != 0; }));
        if (isKilled)
            ASSERT_EQ(::kill(static_cast<pid_t>(busy), SIGKILL), 0);
        else
            stop.request_stop();
        EXPECT_EQ(endless.get().status, isKilled ? Status::refused : Status::cancelled);
    }
    ASSERT_TRUE(eventually([] { return renderers(::getpid()).size() == 1; }, 10s));
    // The renderer started after the kill shows as a process while its start may still be under way on a busy
    // machine; a descriptor that stays open past that is one lost.
    EXPECT_TRUE(eventually([&] { return openDescriptors(::getpid()) == engineHolds; }, 10s))
        << openDescriptors(::getpid()) << " open, " << engineHolds << " before";
}

// A job that comes as the renderer starts afresh, before, while or after it does, waits in the channel for the new
// program, and is answered with its own pages.
TEST(IsolatedRenderer, AJobThatComesAsTheRendererStartsAfreshIsRenderedOnce) {
    IsolatedRenderer renderer;
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(renderer.render(sample::ShippingLabel{.pages = 30}.as(Format::urf), settings).status,
                  Status::rendered);
        std::this_thread::sleep_for(1900ms + step * 75ms); // About when it starts afresh.
        const RenderResult next = renderer.render(sample::ShippingLabel{.pages = 2 + step}.as(Format::urf), settings);
        EXPECT_EQ(next.status, Status::rendered) << next.reason;
        EXPECT_EQ(next.pageCount, 2 + step);
    }
}

TEST(IsolatedRenderer, ARendererEndedWhileItWaitedIsNotGivenTheNextJob) {
    IsolatedRenderer renderer;
    const QByteArray label = sample::ShippingLabel{}.as(Format::pdf);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(renderer.render(label, settings).status, Status::rendered);
        // As the system ends a process when memory runs short, once those started for the next jobs wait too; the
        // next job comes before the renderer's end is seen, as it may on a busy engine.
        std::this_thread::sleep_for(300ms);
        const QList<qint64> waiting = renderers(::getpid());
        ASSERT_FALSE(waiting.isEmpty());
        for (const qint64 pid : waiting)
            ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        while (!std::ranges::all_of(waiting, hasEnded))
            std::this_thread::yield();
        const RenderResult next = renderer.render(label, settings);
        EXPECT_EQ(next.status, Status::rendered) << next.reason;
    }
}

TEST(IsolatedRenderer, ARendererThatCannotBeStartedIsNamedByItsPath) {
    const QString missing = "/nonexistent/lib/corvane/corvane-render";
    IsolatedRenderer renderer({}, 1, missing);
    const RenderResult job = renderer.render(sample::ShippingLabel{}.as(Format::pdf), settings);
    EXPECT_EQ(job.status, Status::refused);
    EXPECT_THAT(job.reason, HasText(compose("The renderer {} could not be started: ", missing)));
    EXPECT_THAT(job.reason, HasText("No such file or directory"));
}

}
}
