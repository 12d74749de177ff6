/*
 * Checks how flows wait and how child processes end. Completions and the first timer run on the
 * sandbox's clock, so five seconds pass without real waiting, while the second timer and the
 * process tests use real time. Process tests start /bin/sh, either directly or through shell(),
 * which moves the blocking run to a worker and awaits its result.
 */
#include "core/Workers.h"
#include "kit/Sandbox.h"

#include <QScopeGuard>

#include <csignal>
#include <thread>

namespace corvane::test {

using Flows = SandboxTest;

TEST_F(Flows, AWorkersResultOrExceptionComesBackToTheAwaitingThread) {
    const auto flow = []() -> QCoro::Task<bool> {
        const auto home = std::this_thread::get_id();
        const auto worker = co_await onWorker([] { return std::this_thread::get_id(); });
        // Both halves count: the work must leave this thread, and the coroutine must resume on it
        // afterwards.
        co_return worker != home&& std::this_thread::get_id() == home;
    };
    EXPECT_TRUE(await(flow()));
    EXPECT_THROW(await(onWorker([] { throw std::range_error("worker"); })), std::range_error);
}

TEST_F(Flows, ACompletionGivesItsFirstValueOrTimesOut) {
    const Completion<int> answered;
    auto waiting = answered.wait(clock, 5s);
    answered.complete(1);
    // A second answer is ignored, so the waiter below still gets 1.
    answered.complete(2);
    EXPECT_EQ(await(clock, std::move(waiting)), 1);

    const SteadyTime start = clock.steadyNow();
    EXPECT_EQ(await(clock, Completion<int>().wait(clock, 5s)), std::nullopt);
    EXPECT_EQ(clock.steadyNow() - start, 5s);
}

TEST_F(Flows, ATimerRepeatsUntilItsOwnActionDestroysIt) {
    int ticks = 0;
    auto timer = std::make_unique<Timer>(clock);
    timer->startRepeating(3s, 5s, [&] { ++ticks; });
    // Ticks fall at 3 s, 8 s and 13 s, so one due exactly at the end of the advance is included.
    clock.advance(13s);
    EXPECT_EQ(ticks, 3);

    SystemClock realClock;
    timer = std::make_unique<Timer>(realClock);
    // The count goes on from 3, so the third tick here makes it 6 and destroys the timer from
    // inside its own action. Timer must therefore not touch its members once that action has
    // returned.
    timer->startRepeating(0s, 1ms, [&] {
        if (++ticks == 6)
            timer.reset();
    });
    EXPECT_TRUE(eventually([&] { return !timer; }));
    // Real time and then sandbox time move on, so a late tick from either the second or the
    // replaced first timer would push the count past 6.
    await(realClock.delay(20ms));
    clock.advance(1min);
    EXPECT_EQ(ticks, 6);
}

ProcessResult shell(const char* script, Duration timeout = patience) {
    // The lambda borrows both parameters, so this frame has to last until the worker is done.
    return await(onWorker([&] { return SystemProcessRunner().run({"/bin/sh", {"-c", script}, timeout}); }));
}

TEST(ProcessRunner, GathersBothStreamsHoweverMuchIsWritten) {
    // cat returns only because its input is at an end. The 300,000 zero bytes exceed a usual pipe
    // buffer, so output must be read while the tool runs. The total adds 8 bytes for "C.UTF-8" and
    // 5 for "oops", line ends included.
    const ProcessResult result = shell("cat; echo $LC_ALL; echo oops >&2; head -c 300000 /dev/zero; exit 3");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.output.startsWith("C.UTF-8\noops\n"));
    EXPECT_EQ(result.output.size(), 300'013);
}

TEST(ProcessRunner, AToolGetsNoLibraryPreloadedIntoCorvane) {
    const std::optional<QByteArray> preloaded =
        qEnvironmentVariableIsSet("LD_PRELOAD") ? std::optional(qgetenv("LD_PRELOAD")) : std::nullopt;
    const auto restore = qScopeGuard([&] { preloaded ? qputenv("LD_PRELOAD", *preloaded) : qunsetenv("LD_PRELOAD"); });
    qputenv("LD_PRELOAD", "libc.so.6");
    // The shell prints "none" only if the variable is unset; an empty value would print an empty
    // line.
    const QStringList script{"-c", "echo \"${LD_PRELOAD-none}\""};
    EXPECT_EQ(SystemProcessRunner().run({.program = "/bin/sh", .arguments = script}).text(), "none\n");
    // Its own agents run with it, as Corvane does.
    EXPECT_EQ(SystemProcessRunner().run({.program = "/bin/sh", .arguments = script, .isCorvanes = true}).text(),
              "libc.so.6\n");
}

TEST(ProcessRunner, OutputThatIsNotKeptIsStillDrained) {
    // Three million bytes overfill a pipe, so without draining the tool would block in its write
    // and never reach exit 4.
    const ProcessResult result = SystemProcessRunner().run(
        {.program = "/bin/sh", .arguments = {"-c", "head -c 3000000 /dev/zero; exit 4"}, .keepsOutput = false});
    EXPECT_EQ(result.end, ProcessResult::End::exited);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_TRUE(result.output.isEmpty());
}

TEST(ProcessRunner, AToolThatOverrunsNeverCountsAsSuccessful) {
    // An ignored signal stays ignored across exec, so sleep does not react to TERM either and has
    // to be killed. The exit code then carries the signal's number, and output from before the
    // timeout is kept.
    const ProcessResult stubborn = shell("trap '' TERM; echo begun; exec sleep 60", 1s);
    EXPECT_EQ(stubborn.end, ProcessResult::End::timedOut);
    EXPECT_EQ(stubborn.exitCode, SIGKILL);
    EXPECT_EQ(stubborn.text(), "begun\n");

    // This script answers TERM by exiting with 0, which must not pass for success after a timeout.
    EXPECT_NE(shell("trap 'exit 0' TERM; while :; do sleep 0.05; done", 300ms).exitCode, 0);
    EXPECT_EQ(SystemProcessRunner().run({"/no/such/tool"}).end, ProcessResult::End::failedToStart);
}

}
