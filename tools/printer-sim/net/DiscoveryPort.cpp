/*
 * Waits for one exact request and answers it with a reply built at construction, after reading the
 * printer's current faults, which can change or suppress that reply.
 */
#include "printer-sim/net/DiscoveryPort.h"

namespace corvane::sim {

namespace {

QByteArray probe() {
    return QByteArray::fromHex("00200001 00010800 00020000 00060000 01000000 0000 FFFFFFFFFFFF 00000000");
}

// The reply is 128 bytes, zero outside its fields. A field overwrites as many bytes as it has, so
// the length holds only while each ends inside the 128: the product name has 64 bytes from offset
// 64.
QByteArray replyOf(const Identity& identity, Interface interface, const QString& address) {
    QByteArray reply(128, '\0');
    const auto put = [&](qsizetype offset, const QByteArray& field) { reply.replace(offset, field.size(), field); };
    put(0, probe().first(4));
    put(22, QByteArray::fromHex(identity.mac(interface).toLatin1()));
    put(44, addressBytes(address));
    put(64, identity.productName().toLatin1());
    return reply;
}

}

DiscoveryPort::DiscoveryPort(const SimulatedPrinter& printer, Interface interface, QString address)
    : m_printer(printer), m_address(std::move(address)), m_reply(replyOf(printer.identity(), interface, m_address)) {}

void DiscoveryPort::step() const {
    const std::optional<Datagram> request = m_socket.receiveDatagram();
    if (!request || request->bytes != probe())
        return;
    const Faults faults = m_printer.faults();
    const QByteArray reply = faults.discoveryReply ? faults.discoveryReply(m_reply) : m_reply;
    if (!faults.frozen && !reply.isEmpty())
        m_socket.sendDatagram(reply, m_address, request->sender);
}

}
