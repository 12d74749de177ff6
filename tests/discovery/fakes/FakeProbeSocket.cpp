/*
 * Plays a network in memory: replies and failures are set beforehand, and a broadcast hands the
 * replies to its callbacks in the calling thread before it returns. One mutex guards the replies,
 * the failures and the recorded windows.
 */
#include "discovery/fakes/FakeProbeSocket.h"

#include <QtEndian>

namespace corvane::test {

namespace {

IPv4Address addressOf(const QString& ip) {
    return IPv4Address::parse(ip).value();
}

}

QByteArray discoveryReply(const QString& ip, const QString& mac, const QString& model) {
    // The MAC goes to byte 22 and the model to byte 52; the address is written over the zeros at
    // 44, so the padding to 52 has to come first.
    QByteArray reply = QByteArray::fromHex("00200001").leftJustified(22, '\0') + QByteArray::fromHex(mac.toLatin1());
    reply = reply.leftJustified(52, '\0') + "TV-" + model.toLatin1();
    qToBigEndian(addressOf(ip).bits, reply.data() + 44);
    return reply.leftJustified(128, '\0');
}

void FakeProbeSocket::addPrinter(const QString& ip, const QString& mac, const QString& model) {
    addReply(ip, discoveryReply(ip, mac, model));
}

void FakeProbeSocket::addReply(const QString& ip, const QByteArray& reply) {
    const std::scoped_lock lock(m_mutex);
    m_replies.append({addressOf(ip), reply});
}

void FakeProbeSocket::remove(const QString& ip) {
    const std::scoped_lock lock(m_mutex);
    m_replies.removeIf([&](const Datagram& reply) { return reply.sender == addressOf(ip); });
}

void FakeProbeSocket::fail(const QString& localAddress, Failure failure) {
    const std::scoped_lock lock(m_mutex);
    m_failures.insert_or_assign(addressOf(localAddress), std::move(failure));
}

QList<Duration> FakeProbeSocket::windows() const {
    const std::scoped_lock lock(m_mutex);
    return m_windows;
}

std::optional<ProbeSocket::Failure> FakeProbeSocket::broadcast(const Broadcast& request) {
    std::unique_lock lock(m_mutex);
    // A failing address returns before its window is recorded, so `windows()` leaves that
    // broadcast out.
    if (const auto failure = m_failures.find(request.from); failure != m_failures.end())
        return failure->second;
    m_windows.append(request.window);
    // Copied so that the callbacks run without the lock: one that calls back into this fake would
    // otherwise wait for a mutex its own thread holds.
    const QList<Datagram> replies = m_replies;
    lock.unlock();

    request.onSent();
    for (const Datagram& reply : replies)
        request.onDatagram(reply);
    return std::nullopt;
}

}
