/*
 * Plays the printers and other listeners that the tests reach over TCP. A listener is a
 * ScriptedPrinter under its address and port; connect() looks it up and wraps it in a connection
 * that turns each write into the script's reply. Discovery is answered apart from that, by address
 * alone. All waiting is done on the clock passed in.
 */
#include "link/fakes/FakeNetwork.h"

#include "core/Compose.h"

namespace corvane::test {

namespace {

class FakeConnection final : public TCPConnection {
public:
    FakeConnection(ScriptedPrinter& script, Clock& clock)
        : m_script(script), m_clock(clock), m_session(script.beginSession()) {}

    Written write(QByteArrayView bytes, Duration) override {
        // The script answers within the write, without the network's mutex, so a responder may
        // itself use the network.
        const auto [reply, isBroken] = m_script.take(m_session, bytes.toByteArray());
        if (isBroken) {
            m_error = "Connection reset by peer";
            return {.error = m_error};
        }
        // Queued whole, to be handed out by the next read.
        m_input += reply;
        return {.count = bytes.size()};
    }

    Received read(Duration timeout) override {
        // Input comes before the end of the connection, so a reply queued before a break or
        // shutdown is still read.
        if (!m_input.isEmpty())
            return {.bytes = std::exchange(m_input, {})};
        if (m_isShutDown || !m_error.isEmpty())
            return {.isOver = true, .error = m_error};
        // Silence uses up the whole timeout and returns nothing, which differs from isOver: the
        // connection stays open.
        m_clock.sleepFor(timeout);
        return {};
    }

    void shutDownSending() override { m_isShutDown = true; }
    qsizetype unacknowledgedBytes() override { return 0; }

private:
    ScriptedPrinter& m_script;
    Clock& m_clock;
    const qsizetype m_session;
    QByteArray m_input;
    QString m_error;
    bool m_isShutDown = false;
};

}

ScriptedPrinter& FakeNetwork::addPrinter(const QString& ip, const QString& serial) {
    return add(ip, 9100, serial);
}

void FakeNetwork::listen(const QString& ip, quint16 port) {
    add(ip, port, {});
}

ScriptedPrinter& FakeNetwork::add(const QString& ip, quint16 port, const QString& serial) {
    const std::scoped_lock lock(m_mutex);
    // Callers and m_listeners keep hold of this element, so m_scripts must not move its elements
    // as it grows.
    ScriptedPrinter& script = m_scripts.emplace_back(serial);
    m_listeners.insert({ip, port}, &script);
    return script;
}

void FakeNetwork::remove(const QString& ip, quint16 port) {
    const std::scoped_lock lock(m_mutex);
    // Only the listener goes. The script stays, so references and open connections to it remain
    // valid.
    m_listeners.remove({ip, port});
}

TCPConnector::Result FakeNetwork::connect(const Request& request) {
    const std::scoped_lock lock(m_mutex);
    if (ScriptedPrinter* script = m_listeners.value({request.ip, request.port}))
        return {.connection = std::make_unique<FakeConnection>(*script, m_clock)};
    return {.error = compose("connect() to {}:{} failed: Connection refused", request.ip, request.port)};
}

// Affects discovery alone: a frozen printer still accepts connections.
void FakeNetwork::freeze(const QString& ip, bool isFrozen) {
    const std::scoped_lock lock(m_mutex);
    if (isFrozen)
        m_frozen.insert(ip);
    else
        m_frozen.remove(ip);
}

int FakeNetwork::discoveryProbes(const QString& ip) const {
    const std::scoped_lock lock(m_mutex);
    return m_discoveryProbes.value(ip);
}

bool FakeNetwork::answers(const QString& ip, Duration window) {
    {
        // Released before the sleep below, so a silent address doesn't hold up other threads. The
        // probe is counted whether or not it is answered.
        const std::scoped_lock lock(m_mutex);
        ++m_discoveryProbes[ip];
        if (m_listeners.contains({ip, 9100}) && !m_frozen.contains(ip))
            return true;
    }
    m_clock.sleepFor(window);
    return false;
}

}
