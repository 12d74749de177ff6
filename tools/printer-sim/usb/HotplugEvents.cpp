/*
 * Sends hotplug events as datagrams to the Unix sockets that listeners leave in one folder. New
 * sockets, named event*, are renamed to numbered monitor* names, by a thread on each tick and
 * again just before an event is sent. The mutex covers both paths, so the counters and the folder
 * are worked on by one thread at a time.
 */
#include "printer-sim/usb/HotplugEvents.h"

#include <QDir>

#include <cstdio>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane::sim {

namespace {

QByteArrayList socketsIn(const QString& folder, const QString& pattern) {
    QByteArrayList paths;
    for (const QString& name : QDir(folder).entryList({pattern}, QDir::System))
        paths.append(QFile::encodeName(folder + '/' + name));
    return paths;
}

/// False when no one listens there any more.
bool deliver(const QByteArray& message, const QByteArray& path) {
    sockaddr_un address{.sun_family = AF_UNIX};
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Only a refusal counts as gone. Another error, such as a full queue, loses this event but
    // keeps the listener.
    const bool isRefused = ::sendto(fd, message.data(), size_t(message.size()), 0,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 &&
                           errno == ECONNREFUSED;
    ::close(fd);
    return !isRefused;
}

}

HotplugEvents::HotplugEvents(QString root)
    : m_root(std::move(root)), m_thread([this] {
          // Sleeps before taking the lock, so that send is not held up for a tick.
          std::this_thread::sleep_for(PortThread::tick);
          const std::scoped_lock lock(m_mutex);
          adoptMonitors();
      }) {}

void HotplugEvents::send(const QByteArray& action, const SysfsEntry& entry) {
    const std::scoped_lock lock(m_mutex);
    const QByteArrayList fields{action + '@' + entry.path, "ACTION=" + action, "DEVPATH=" + entry.path, "SUBSYSTEM=usb",
                                "SEQNUM=" + QByteArray::number(++m_eventCount)};
    const QByteArray message = (fields + entry.properties).join('\0') + '\0';
    // Done first, so that a listener that has just appeared also gets this event.
    adoptMonitors();
    for (const QByteArray& path : socketsIn(m_root, "monitor*")) {
        if (!deliver(message, path))
            ::unlink(path.constData());
    }
}

void HotplugEvents::adoptMonitors() {
    for (const QByteArray& path : socketsIn(m_root, "event*")) {
        const QByteArray name = QFile::encodeName(m_root) + "/monitor" + QByteArray::number(++m_monitorCount);
        // The listener stays reachable, because a bound socket goes with its file when that is
        // renamed.
        std::rename(path.constData(), name.constData());
    }
}

}
