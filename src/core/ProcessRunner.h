/// The one way in which a system tool is run: an argument list and no shell, null standard input, untranslated
/// output, and a time-out that ends in SIGKILL. Blocks, so call it on a worker; usable from any thread.
#pragma once

#include "core/Time.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stop_token>

namespace corvane {

struct ProcessRequest {
    QString program; // An absolute path.
    QStringList arguments;
    Duration timeout = 10s;
    bool discardsErrorOutput = false; // Otherwise both streams are gathered in the order written.
    bool keepsOutput = true;          // False: drained and passed to `onOutput`, but not kept, for a long-lived child.
    /// A descriptor that the child gets as its descriptor 3, for a program of ours that takes its work over a socket.
    int channel = -1;
    /// One of Corvane's own programs, such as an agent, which runs with a library preloaded into Corvane too. A system
    /// tool runs without it: the loader refuses it aloud to a tool that runs with raised rights, such as ping, and
    /// that refusal would open the output that the user is shown.
    bool isCorvanes = false;

    /// Ends the tool early, as the time-out would.
    std::stop_token stop;
    /// Called on the running thread once the tool runs.
    std::function<void(qint64 pid)> onStart;
    /// Called on the running thread with each piece of output as it arrives.
    std::function<void(const QByteArray& piece)> onOutput;
    /// Called just before a tool that has overrun is told to end.
    std::function<void(qint64 pid)> onTimeout;
};

struct ProcessResult {
    enum class End { exited, signalled, timedOut, stopped, failedToStart };

    End end = End::exited;
    int exitCode = 0; // The signal's number when one ended the tool; -1 when it never started.
    QByteArray output;
    QString startError;

    [[nodiscard]] bool succeeded() const { return end == End::exited && exitCode == 0; }
    [[nodiscard]] QString text() const { return QString::fromUtf8(output); }
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const ProcessRequest& request) = 0;
};

class SystemProcessRunner final : public ProcessRunner {
public:
    ProcessResult run(const ProcessRequest& request) override;
};

}
