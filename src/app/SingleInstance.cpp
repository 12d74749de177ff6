/*
 * A lock file decides which process is the running one, and a local socket carries the wish to see
 * its window. The process that gets the lock listens on the socket. Another one connects, waits
 * for the greeting and writes "reopen", on which the listener runs its action.
 */
#include "app/SingleInstance.h"

#include "core/Time.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>

namespace corvane {

namespace {

constexpr auto longestQuit = 7s;
constexpr int replyMilliseconds = 1000;

}

SingleInstance::SingleInstance(const Paths& paths)
    : m_socketPath(paths.supportFile(socketName)), m_lock(paths.supportFile("gui.lock")) {
    // The lock file can only be created in a folder that exists, so this comes before the first
    // tryLock().
    QDir().mkpath(paths.support);
    m_lock.setStaleLockTime(0); // It is stale when its process has ended, however old it is.
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { greetCallers(); });
}

bool SingleInstance::handOver() {
    const QDeadlineTimer deadline(longestQuit);
    while (!m_lock.tryLock(50ms)) {
        if (askToReopen())
            return true;
        // Better two windows than none.
        if (m_lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
    }
    // Holding the lock means that no other instance is listening, so a socket file found here is a
    // leftover, and listen() would fail on it.
    QLocalServer::removeServer(m_socketPath);
    m_server.listen(m_socketPath);
    return false;
}

bool SingleInstance::askToReopen() const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    return socket.waitForConnected(replyMilliseconds) && socket.waitForReadyRead(replyMilliseconds) &&
           socket.write("reopen\n") > 0 && socket.waitForBytesWritten(replyMilliseconds);
}

void SingleInstance::greetCallers() {
    while (QLocalSocket* caller = m_server.nextPendingConnection()) {
        QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, caller] {
            if (caller->readAll().startsWith("reopen") && m_reopen)
                m_reopen();
        });
        caller->write("corvane\n"); // The kernel accepts connections for an application that hangs, too.
        caller->flush();
    }
}

}
