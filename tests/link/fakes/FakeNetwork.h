/// A network of scripted printers and listeners. Waiting for one moves the clock on. Usable from any thread.
#pragma once

#include "core/Clock.h"
#include "link/TCPConnector.h"
#include "platform/fakes/ScriptedPrinter.h"

#include <QMap>

#include <list>

namespace corvane::test {

class FakeNetwork final : public TCPConnector {
public:
    explicit FakeNetwork(Clock& clock) : m_clock(clock) {}

    /// On port 9100. The script lives as long as the network, also after `remove`.
    ScriptedPrinter& addPrinter(const QString& ip, const QString& serial = {});
    /// Something that only accepts connections: `listen("127.0.0.1", 6311)` is a running engine.
    void listen(const QString& ip, quint16 port);
    /// Connections are refused from now on.
    void remove(const QString& ip, quint16 port = 9100);

    [[nodiscard]] Result connect(const Request& request) override;

private:
    ScriptedPrinter& add(const QString& ip, quint16 port, const QString& serial);

    Clock& m_clock;
    std::mutex m_mutex;
    std::list<ScriptedPrinter> m_scripts;
    QMap<std::pair<QString, quint16>, ScriptedPrinter*> m_listeners;
};

}
