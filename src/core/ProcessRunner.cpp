#include "core/ProcessRunner.h"

#include "core/Clock.h"

#include <QProcess>

#include <csignal>

namespace corvane {

namespace {

constexpr Duration terminationGrace = 1s;
constexpr int sliceMilliseconds = 25;

void launch(QProcess& process, const ProcessRequest& request) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    // The CUPS tools choose their language by these, whatever LC_ALL says.
    environment.remove("LC_MESSAGES");
    environment.remove("LANGUAGE");
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (request.discardsErrorOutput)
        process.setStandardErrorFile(QProcess::nullDevice());
    else
        process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(request.program, request.arguments, QIODevice::ReadOnly);
}

}

ProcessResult SystemProcessRunner::run(const ProcessRequest& request) {
    using enum ProcessResult::End;

    QProcess process;
    launch(process, request);
    if (!process.waitForStarted(-1))
        return {.end = failedToStart, .exitCode = -1, .startError = process.errorString()};

    ProcessResult result;
    const SystemClock clock; // A child lives in real time, whatever clock the caller goes by.
    const auto gatherUntilEnd = [&](Duration limit, const std::stop_token& stop) {
        const Deadline deadline(clock, limit);
        while (process.state() != QProcess::NotRunning && !deadline.hasPassed() && !stop.stop_requested()) {
            process.waitForFinished(sliceMilliseconds);
            const QByteArray piece = process.readAllStandardOutput();
            result.output += piece;
            if (request.onOutput && !piece.isEmpty())
                request.onOutput(piece);
        }
        return process.state() == QProcess::NotRunning;
    };

    if (gatherUntilEnd(request.timeout, request.stop)) {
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
    if (!gatherUntilEnd(terminationGrace, {})) {
        result.exitCode = SIGKILL;
        process.kill();
        gatherUntilEnd(terminationGrace, {});
    }
    return result;
}

}
