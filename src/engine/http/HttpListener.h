/// Accepts the engine's connections, over IPv4 and IPv6, and keeps their number, their memory and their time within
/// bounds. When room runs out the clients that dawdle pay for it, not the one that comes next, and other computers'
/// clients before this computer's (`HttpRoom`). Main thread.
#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "engine/http/HttpConnection.h"
#include "engine/http/HttpRoom.h"

#include <QList>
#include <QTcpServer>

namespace corvane {

class HttpListener : private QTcpServer {
public:
    /// The screen judges each request by its header, before its body is read.
    HttpListener(Clock& clock, HttpHandler handler, HttpScreen screen = {}, HttpLimits limits = {});

    /// A failure carries the system's reason.
    [[nodiscard]] Outcome open(quint16 port, const QHostAddress& address = QHostAddress::Any);

    using QTcpServer::serverPort;

private:
    void incomingConnection(qintptr descriptor) override;
    void keepMemoryInBounds();
    [[nodiscard]] QList<HttpRoom::Occupant> occupants() const;
    void closeOverdueConnections();

    Clock& m_clock;
    const HttpHandler m_handler;
    const HttpScreen m_screen;
    const HttpLimits m_limits;
    QList<HttpConnection*> m_connections; // Children of this object.
    Timer m_sweep;
};

}
