/*
 * Passes the test's messages to the open receiver as encoded datagrams and keeps what is
 * broadcast, decoded, for sent() to filter by type.
 */
#include "link/fakes/FakeDatagramChannel.h"

namespace corvane::test {

void FakeDatagramChannel::hear(LANMessage message, const DatagramOrigin& from) {
    if (message.sender.isEmpty())
        message.sender = "peer";
    message.sequence = ++m_sequence;
    hear(message.encode(), from);
}

void FakeDatagramChannel::hear(const QByteArray& datagram, const DatagramOrigin& from) {
    // Held during the call, so close() returns only when no receiver is running. A receiver may
    // broadcast, which takes the other mutex, but must not call hear, open or close.
    const std::scoped_lock lock(m_receiverMutex);
    if (m_receiver)
        m_receiver(datagram, from);
}

QList<LANMessage> FakeDatagramChannel::sent(LANMessage::Type type) const {
    const std::scoped_lock lock(m_sentMutex);
    QList<LANMessage> messages = m_sent;
    messages.removeIf([&](const LANMessage& message) { return message.type != type; });
    return messages;
}

void FakeDatagramChannel::open(Receiver receiver) {
    const std::scoped_lock lock(m_receiverMutex);
    m_receiver = std::move(receiver);
}

void FakeDatagramChannel::close() {
    open(nullptr);
}

void FakeDatagramChannel::broadcast(const QByteArray& datagram) {
    const std::scoped_lock lock(m_sentMutex);
    // Datagrams that can't be decoded are not recorded.
    if (const auto message = LANMessage::decode(datagram))
        m_sent += *message;
}

}
