#include "core/ProcessRunner.h"

#include "core/Clock.h"

#include <QProcess>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr Duration terminationGrace = 1s;
constexpr int sliceMilliseconds = 25;
constexpr int childChannel = 3;

void launch(QProcess& process, const ProcessRequest& request) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    // The CUPS tools choose their language by these, whatever LC_ALL says.
    environment.remove("LC_MESSAGES");
    environment.remove("LANGUAGE");
    if (!request.isCorvanes)
        environment.remove("LD_PRELOAD");
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (request.discardsErrorOutput)
        process.setStandardErrorFile(QProcess::nullDevice());
    else
        process.setProcessChannelMode(QProcess::MergedChannels);
    if (request.channel >= 0) {
        // Between fork and exec only what is safe in a signal handler; dup2 also clears close-on-exec on the copy.
        process.setChildProcessModifier([channel = request.channel] {
            if (channel == childChannel)
                ::fcntl(childChannel, F_SETFD, 0);
            else
                ::dup2(channel, childChannel);
        });
    }
    process.start(request.program, request.arguments, QIODevice::ReadOnly);
}

}

ProcessResult SystemProcessRunner::run(const ProcessRequest& request) {
    using enum ProcessResult::End;

    QProcess process;
    const SystemClock clock; // A child lives in real time, whatever clock the caller goes by.
    // The tool's time starts at the fork: a child that never reaches exec must not hold its worker for ever.
    const Deadline toolDeadline(clock, request.timeout);
    launch(process, request);
    while (process.state() == QProcess::Starting && !toolDeadline.hasPassed() && !request.stop.stop_requested())
        process.waitForStarted(sliceMilliseconds);
    if (process.state() == QProcess::NotRunning)
        return {.end = failedToStart, .exitCode = -1, .startError = process.errorString()};
    if (request.onStart && process.state() == QProcess::Running)
        request.onStart(process.processId());

    ProcessResult result;
    const auto gatherUntilEnd = [&](const Deadline& deadline, const std::stop_token& stop) {
        while (process.state() != QProcess::NotRunning && !deadline.hasPassed() && !stop.stop_requested()) {
            process.waitForFinished(sliceMilliseconds);
            const QByteArray piece = process.readAllStandardOutput();
            if (request.keepsOutput)
                result.output += piece;
            if (request.onOutput && !piece.isEmpty())
                request.onOutput(piece);
        }
        return process.state() == QProcess::NotRunning;
    };
    const auto gatherForGrace = [&] { return gatherUntilEnd(Deadline(clock, terminationGrace), {}); };

    if (gatherUntilEnd(toolDeadline, request.stop)) {
        result.end = process.exitStatus() == QProcess::NormalExit ? exited : signalled;
        result.exitCode = process.exitCode();
        return result;
    }

    result.end = request.stop.stop_requested() ? stopped : timedOut;
    if (result.end == timedOut && request.onTimeout)
        request.onTimeout(process.processId());
    // Never the tool's own status: one that answers SIGTERM with 0 has still not done its work.
    result.exitCode = SIGTERM;
    process.terminate();
    if (!gatherForGrace()) {
        result.exitCode = SIGKILL;
        process.kill();
        gatherForGrace();
    }
    return result;
}

}
