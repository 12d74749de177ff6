#include "engine/http/HttpListener.h"

#include <algorithm>
#include <tuple>

namespace corvane {

namespace {

constexpr Duration sweepPeriod = 1s;

/// Of the connections that are not being served, the one for which `rank` is lowest.
HttpConnection* firstToGo(QList<HttpConnection*> connections, const auto& rank) {
    connections.removeIf([](const HttpConnection* connection) { return connection->isBeingServed(); });
    const auto lowest = std::min_element(connections.cbegin(), connections.cend(),
                                         [&](auto* first, auto* second) { return rank(*first) < rank(*second); });
    return lowest == connections.cend() ? nullptr : *lowest;
}

}

HttpListener::HttpListener(Clock& clock, HttpHandler handler, HttpScreen screen, HttpLimits limits)
    : m_clock(clock), m_handler(std::move(handler)), m_screen(std::move(screen)), m_limits(limits), m_sweep(clock) {}

Outcome HttpListener::open(quint16 port, const QHostAddress& address) {
    setListenBacklogSize(int(m_limits.connections));
    if (!listen(address, port))
        return Outcome::failure(errorString());
    m_sweep.startRepeating(sweepPeriod, sweepPeriod, [this] {
        closeOverdueConnections();
        resumeAccepting(); // Qt stops for good when the process has run out of descriptors once.
    });
    return Outcome::success();
}

void HttpListener::incomingConnection(qintptr descriptor) {
    UniqueFd socket{int(descriptor)};
    if (m_connections.size() >= m_limits.connections && !makeRoomForConnection())
        return;

    auto* connection = new HttpConnection(std::move(socket), m_handler, m_screen, m_clock, this);
    m_connections.append(connection);
    connect(connection, &HttpConnection::grew, this, [this] { keepMemoryInBounds(); });
    connect(connection, &HttpConnection::closed, this, [this, connection] {
        m_connections.removeOne(connection);
        connection->deleteLater();
    });
}

bool HttpListener::makeRoomForConnection() {
    // Other computers go first: a flood from the network must not cost this computer its own jobs.
    HttpConnection* oldest = firstToGo(m_connections, [](const HttpConnection& connection) {
        return std::tuple(connection.isLoopback(), connection.waitingSince());
    });
    if (oldest)
        oldest->close();
    return oldest != nullptr;
}

void HttpListener::keepMemoryInBounds() {
    qsizetype held = 0;
    for (const HttpConnection* connection : std::as_const(m_connections))
        held += connection->bytesHeld();
    if (held <= m_limits.bytes)
        return;

    HttpConnection* largest =
        firstToGo(m_connections, [](const HttpConnection& connection) { return -connection.bytesHeld(); });
    if (largest && largest->bytesHeld() > 0)
        largest->refuse(503);
}

void HttpListener::closeOverdueConnections() {
    const QList<HttpConnection*> connections = m_connections;
    for (HttpConnection* connection : connections)
        connection->closeIfOverdue();
}

}
