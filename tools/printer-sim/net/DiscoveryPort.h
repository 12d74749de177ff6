/// Answers the discovery broadcast on UDP port 22368, from a thread of its own.
#pragma once

#include "printer-sim/PortThread.h"
#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/net/Socket.h"

namespace corvane::sim {

class DiscoveryPort {
public:
    static constexpr quint16 port = 22368;

    DiscoveryPort(const SimulatedPrinter& printer, Interface interface, QString address);

private:
    void step() const;

    const SimulatedPrinter& m_printer;
    const QString m_address;
    const QByteArray m_reply;
    const Socket m_socket = Socket::forDatagrams(port);
    PortThread m_thread{[this] { step(); }};
};

}
