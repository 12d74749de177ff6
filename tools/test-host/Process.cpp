/*
 * Forks a child that reads /dev/null, writes both output streams to a temporary file and executes
 * its command through `env`. The parent learns of the end by polling: isRunning() reaps the child
 * and keeps its status in m_status, and sending signals, stopping and waiting all build on that.
 */
#include "test-host/Process.h"

#include "core/Clock.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "core/UniqueFd.h"
#include "test-host/Privileges.h"

#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::testhost {

namespace {

/// Texts as the null-terminated array that exec takes.
class Arguments {
public:
    explicit Arguments(const QStringList& texts) {
        for (const QString& text : texts)
            m_storage.push_back(text.toUtf8());
        // The pointers lead into m_storage, so they are collected once it is complete and hold
        // only as long as this object.
        for (QByteArray& text : m_storage)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }

    [[nodiscard]] char* const* get() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char*> m_pointers;
};

}

// Not a QProcess: tests start and watch programs from any thread, with or without an event loop.
Process::Process(const Launch& launch) : m_isBehindNsenter(launch.isBehindNsenter) {
    // Built before the fork, because in the child of a threaded process an allocation could block
    // on a lock that another thread held. `env` is there to search PATH, which execve does not do.
    const Arguments command(QStringList("/usr/bin/env") + launch.command);
    const Arguments environment(launch.environment.toStringList());
    const UniqueFd input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!m_output.open() || (m_child = ::fork()) < 0)
        throw std::runtime_error("could not start " + launch.command.join(u' ').toStdString());
    if (m_child > 0)
        return;

    if (launch.needsRoot)
        becomeRoot();
    // An ignored signal stays ignored across exec, so the default is put back.
    std::signal(SIGPIPE, SIG_DFL);
    ::dup2(input.get(), STDIN_FILENO);
    ::dup2(m_output.handle(), STDOUT_FILENO);
    ::dup2(m_output.handle(), STDERR_FILENO);
    ::closefrom(STDERR_FILENO + 1);
    ::execve(command.get()[0], command.get(), environment.get());
    ::_exit(127);
}

Process::~Process() {
    stop(SIGKILL);
}

qint64 Process::pid() const {
    if (!m_isBehindNsenter)
        return m_child;
    // nsenter forks to enter the other host, and passes no signals on.
    const QString children = compose("/proc/{}/task/{}/children", m_child, m_child);
    // Waits up to 500 × 10 ms, about 5 s, for the child to appear. An empty list converts to 0 and
    // is tried again; if none shows up, nsenter's own number is returned.
    for (int attempt = 0; attempt < 500 && !m_status; ++attempt) {
        if (const qint64 child = Files::read(children).value_or("").trimmed().toLongLong())
            return child;
        std::this_thread::sleep_for(10ms);
    }
    return m_child;
}

bool Process::isRunning() {
    int status = 0;
    // Once m_status is set, waitpid is not called again, as the system may reuse the number.
    if (!m_status && ::waitpid(m_child, &status, WNOHANG) == m_child)
        m_status = status;
    return !m_status;
}

QByteArray Process::output() const {
    return Files::read(m_output.fileName()).value_or(QByteArray());
}

void Process::sendSignal(int number) {
    if (isRunning())
        withCapabilities([&] { ::kill(pid_t(pid()), number); });
}

ProcessResult Process::stop(int signalNumber) {
    sendSignal(signalNumber);
    return wait();
}

ProcessResult Process::wait(Duration timeout) {
    using enum ProcessResult::End;

    const SystemClock clock;
    const Deadline deadline(clock, timeout);
    bool hasOverrun = false;
    while (isRunning()) {
        // The exchange lets SIGKILL go out once, while the loop goes on until the child is reaped.
        if (deadline.hasPassed() && !std::exchange(hasOverrun, true))
            sendSignal(SIGKILL);
        std::this_thread::sleep_for(2ms);
    }
    if (WIFEXITED(*m_status) && !hasOverrun)
        return {.end = exited, .exitCode = WEXITSTATUS(*m_status), .output = output()};
    // A directly started program killed at the timeout gives timedOut with exitCode 9, the
    // signal's number. One that exits by itself just after the deadline is still timedOut, with 0.
    return {.end = hasOverrun ? timedOut : signalled, .exitCode = WTERMSIG(*m_status), .output = output()};
}

}
