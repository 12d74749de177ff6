/// A LAN whose answers to the discovery probe the test sets. A broadcast takes no time. Usable from any thread.
#pragma once

#include "discovery/ProbeSocket.h"

#include <QList>

#include <map>
#include <mutex>

namespace corvane::test {

/// What a printer with that address and MAC answers.
[[nodiscard]] QByteArray discoveryReply(const QString& ip, const QString& mac, const QString& model = "7731R");

class FakeProbeSocket final : public ProbeSocket {
public:
    /// Each answers every broadcast from now on, on every interface, in the order in which they were added.
    void addPrinter(const QString& ip, const QString& mac, const QString& model = "7731R");
    void addReply(const QString& ip, const QByteArray& reply);

    /// That address falls silent.
    void remove(const QString& ip);

    /// Broadcasts from that address of this computer fail from now on.
    void fail(const QString& localAddress, Failure failure);

    /// The window of each broadcast so far.
    [[nodiscard]] QList<Duration> windows() const;

    std::optional<Failure> broadcast(const Broadcast& request) override;

private:
    mutable std::mutex m_mutex;
    QList<Datagram> m_replies;
    std::map<IPv4Address, Failure> m_failures;
    QList<Duration> m_windows;
};

}
