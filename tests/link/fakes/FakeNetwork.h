/// A network of scripted printers and listeners. Waiting for one moves the clock on. Usable from any thread.
#pragma once

#include "core/Clock.h"
#include "link/DiscoveryEcho.h"
#include "link/TCPConnector.h"
#include "platform/fakes/ScriptedPrinter.h"

#include <QMap>
#include <QSet>

#include <list>

namespace corvane::test {

class FakeNetwork final : public TCPConnector, public DiscoveryEcho {
public:
    explicit FakeNetwork(Clock& clock) : m_clock(clock) {}

    /// On port 9100. The script lives as long as the network, also after `remove`.
    ScriptedPrinter& addPrinter(const QString& ip, const QString& serial = {});
    /// Something that only accepts connections: `listen("127.0.0.1", 6311)` is a running engine.
    void listen(const QString& ip, quint16 port);
    /// Connections are refused from now on.
    void remove(const QString& ip, quint16 port = 9100);

    /// A printer answers discovery unless it is frozen, or gone.
    void freeze(const QString& ip, bool isFrozen = true);
    /// How many times a printer was asked.
    [[nodiscard]] int discoveryProbes(const QString& ip) const;

    [[nodiscard]] Result connect(const Request& request) override;
    [[nodiscard]] bool answers(const QString& ip, Duration window) override;

private:
    ScriptedPrinter& add(const QString& ip, quint16 port, const QString& serial);

    Clock& m_clock;
    mutable std::mutex m_mutex;
    std::list<ScriptedPrinter> m_scripts;
    QMap<std::pair<QString, quint16>, ScriptedPrinter*> m_listeners;
    QSet<QString> m_frozen;
    QMap<QString, int> m_discoveryProbes;
};

}
