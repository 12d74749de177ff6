/// The printer's one web page, on port 80, served from a thread of its own. Over Ethernet it names the model; the Wi-Fi
/// module's page does not, which is how hosts tell the two apart.
#pragma once

#include "printer-sim/Identity.h"
#include "printer-sim/PortThread.h"
#include "printer-sim/net/Socket.h"

#include <list>

namespace corvane::sim {

class WebPort {
public:
    /// Needs the right to open a privileged port.
    WebPort(const Identity& identity, Interface interface, const QString& address);

private:
    struct Visitor {
        Socket socket;
        QByteArray request;
    };

    void step();
    [[nodiscard]] bool serve(Visitor& visitor) const;

    const QByteArray m_page;
    const Socket m_listener;
    std::list<Visitor> m_visitors;
    PortThread m_thread{[this] { step(); }};
};

}
