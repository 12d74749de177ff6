/// A program running on a test host, made by `Host::start`. It is killed when this object ends.
#pragma once

#include "core/ProcessRunner.h"

#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <csignal>
#include <optional>

namespace corvane::testhost {

class Process {
public:
    struct Launch {
        QStringList command;
        QProcessEnvironment environment;
        bool needsRoot = false;
        bool isBehindNsenter = false;
    };

    explicit Process(const Launch& launch);
    ~Process();
    Q_DISABLE_COPY_MOVE(Process)

    /// As the first host numbers it.
    [[nodiscard]] qint64 pid() const;
    [[nodiscard]] bool isRunning();

    /// Both output streams so far.
    [[nodiscard]] QByteArray output() const;

    void sendSignal(int number);

    /// Sends the signal and waits for the end.
    ProcessResult stop(int signalNumber = SIGTERM);

    /// Blocks. A program that is still running after `timeout` is killed and reported as timed out.
    ProcessResult wait(Duration timeout = 120s);

private:
    QTemporaryFile m_output;
    const bool m_isBehindNsenter;
    pid_t m_child = -1;
    std::optional<int> m_status;
};

}
