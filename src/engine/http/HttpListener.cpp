/*
 * Wraps each accepted descriptor in a connection and lets `HttpRoom` choose which one to close or
 * refuse when a bound is reached. The choice comes back as an index into a fresh `occupants()`
 * list, which has the order of `m_connections`. Growth of a connection triggers the memory check,
 * and a repeating sweep ends those that have run out of time.
 */
#include "engine/http/HttpListener.h"

namespace corvane {

namespace {

constexpr Duration sweepPeriod = 1s;

}

HttpListener::HttpListener(Clock& clock, HttpHandler handler, HttpScreen screen, HttpLimits limits)
    : m_clock(clock), m_handler(std::move(handler)), m_screen(std::move(screen)), m_limits(limits), m_sweep(clock) {}

Outcome HttpListener::open(quint16 port, const QHostAddress& address) {
    // Has to come before `listen()`, which hands the size to the system.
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
    auto* connection = new HttpConnection(UniqueFd{int(descriptor)}, m_handler, m_screen, m_clock, this);
    const HttpRoom::Admission admission = HttpRoom::admit(occupants(), connection->isLoopback(), m_limits);
    // `close()` emits `closed` at once, which takes the entry out of `m_connections`, so the index
    // is void afterwards.
    if (admission.closes)
        m_connections[*admission.closes]->close();
    if (!admission.admits) {
        delete connection;
        return;
    }
    m_connections.append(connection);
    connect(connection, &HttpConnection::grew, this, [this] { keepMemoryInBounds(); });
    connect(connection, &HttpConnection::closed, this, [this, connection] {
        m_connections.removeOne(connection);
        // Deferred, because the signal comes from inside the connection's own methods, which still
        // have to return.
        connection->deleteLater();
    });
}

void HttpListener::keepMemoryInBounds() {
    // A refused request leaves only its bare answer, and a refused answer takes its connection along, so that none is
    // chosen more than twice.
    while (const auto index = HttpRoom::toRefuse(occupants(), m_limits))
        m_connections[*index]->refuse(503);
}

QList<HttpRoom::Occupant> HttpListener::occupants() const {
    QList<HttpRoom::Occupant> occupants;
    occupants.reserve(m_connections.size());
    for (const HttpConnection* connection : m_connections) {
        occupants.append({.isLoopback = connection->isLoopback(),
                          .isBeingServed = connection->isBeingServed(),
                          .bytesHeld = connection->bytesHeld(),
                          .waitingSince = connection->waitingSince()});
    }
    return occupants;
}

void HttpListener::closeOverdueConnections() {
    // A copy, since closing a connection removes it from `m_connections` during the loop; its
    // deferred deletion keeps the copied pointers valid.
    const QList<HttpConnection*> connections = m_connections;
    for (HttpConnection* connection : connections)
        connection->closeIfOverdue();
}

}
