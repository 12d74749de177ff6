/*
 * Announces one printer over multicast DNS and answers the queries that name it. The constructor
 * builds the records once, joins the group on the printer's address, announces, and only then
 * starts the thread that runs step. Each step reads at most one datagram, takes the names from its
 * questions and, when one matches a record, multicasts the whole set again. The records are
 * constant, so the thread reads them without a lock.
 */
#include "printer-sim/net/BonjourPort.h"

#include <QtEndian>

#include <algorithm>

namespace corvane::sim {

namespace {

const Endpoint group{"224.0.0.251", 5353};
constexpr quint32 lifetimeSeconds = 120;
constexpr quint16 ippPort = 631;
constexpr qsizetype headerSize = 12;

enum RecordType : quint16 { typeA = 1, typePtr = 12, typeTxt = 16, typeSrv = 33 };

template <typename Number>
QByteArray wire(Number number) {
    QByteArray bytes(sizeof number, Qt::Uninitialized);
    qToBigEndian(number, bytes.data());
    return bytes;
}

// Each text follows a single byte with its UTF-8 length, the form of both DNS labels and TXT
// strings: _ipp becomes 04 and its four characters. A text must therefore stay within 255 bytes.
QByteArray counted(const QStringList& texts) {
    QByteArray bytes;
    for (const QString& text : texts)
        bytes += char(text.toUtf8().size()) + text.toUtf8();
    return bytes;
}

QByteArray localName(const QStringList& labels) {
    return counted(labels + QStringList{"local", ""});
}

/// The name at `offset`, with its pointers followed; moves `offset` past it. Empty when it is malformed.
QByteArray readName(const QByteArray& message, qsizetype& offset) {
    constexpr int mostLabels = 128;
    QByteArray name;
    std::optional<qsizetype> end;
    // The limit on labels also counts pointers, so pointers that form a loop end in the empty
    // result.
    for (qsizetype at = offset, labels = 0; at + 1 < message.size() && labels < mostLabels; ++labels) {
        const auto size = uchar(message[at]);
        if (size >= 0xC0) {
            // Only the first pointer sets the end, because the question goes on after its two
            // bytes. With C0 0C at offset 40, end is 42 and reading continues at 12.
            end = end.value_or(at + 2);
            at = qFromBigEndian<quint16>(message.data() + at) & 0x3FFF;
            continue;
        }
        name += message.mid(at, 1 + size);
        at += 1 + size;
        if (size == 0) {
            offset = end.value_or(at);
            return name;
        }
    }
    return {};
}

QByteArrayList questionsOf(const QByteArray& message) {
    const bool isQuery = message.size() >= headerSize && (message[2] & 0x80) == 0;
    const int count = isQuery ? qFromBigEndian<quint16>(message.data() + 4) : 0;
    QByteArrayList names;
    // The 4 skips the question's type and class. It also moves on after a malformed name, which
    // leaves the offset alone.
    for (qsizetype offset = headerSize; names.size() < count && offset < message.size(); offset += 4)
        names.append(readName(message, offset).toLower());
    return names;
}

}

BonjourPort::BonjourPort(const Identity& identity, QString address)
    : m_address(std::move(address)),
      m_records(recordsOf(identity, m_address)),
      m_socket(Socket::forDatagrams(group.port)) {
    m_socket.setOption(IPPROTO_IP, IP_ADD_MEMBERSHIP, ip_mreq{toAddress(group.address), toAddress(m_address)});
    m_socket.setOption(IPPROTO_IP, IP_MULTICAST_IF, toAddress(m_address));
    m_socket.setOption(IPPROTO_IP, IP_MULTICAST_TTL, 255);
    announce(lifetimeSeconds);
    m_thread.emplace([this] { step(); });
}

BonjourPort::~BonjourPort() {
    // The thread goes first; otherwise it could answer a query after the goodbye and give the
    // records their full lifetime again.
    m_thread.reset();
    announce(0);
}

QList<BonjourPort::Record> BonjourPort::recordsOf(const Identity& identity, const QString& address) {
    const QString title = "Velmora " + identity.productName();
    const QByteArray type = localName({"_ipp", "_tcp"});
    const QByteArray instance = localName({title + ' ' + identity.serial, "_ipp", "_tcp"});
    const QByteArray host = localName({identity.hostName()});
    const QByteArray priorityAndWeight(4, '\0');
    return {
        {localName({"_services", "_dns-sd", "_udp"}), typePtr, type},
        {type, typePtr, instance},
        {instance, typeSrv, priorityAndWeight + wire(ippPort) + host},
        {instance, typeTxt,
         counted({"txtvers=1", "rp=ipp/print", "ty=" + title, "product=(" + title + ')',
                  "usb_MFG=" + Identity::vendorName(), "usb_MDL=" + identity.productName(),
                  "usb_SER=" + identity.serial})},
        {host, typeA, addressBytes(address)},
    };
}

void BonjourPort::step() const {
    const std::optional<Datagram> query = m_socket.receiveDatagram();
    if (!query)
        return;
    const QByteArrayList names = questionsOf(query->bytes);
    if (std::ranges::any_of(m_records, [&](const Record& record) { return names.contains(record.name.toLower()); }))
        announce(lifetimeSeconds);
}

void BonjourPort::announce(quint32 secondsToLive) const {
    constexpr quint16 authoritativeResponse = 0x8400;
    constexpr quint16 sharedClass = 0x0001;
    constexpr quint16 uniqueClass = 0x8001; // Replaces what a cache holds.
    // Id, flags, no questions, the number of answers, and one 32-bit zero for the two remaining
    // counts.
    QByteArray message = wire<quint16>(0) + wire(authoritativeResponse) + wire<quint16>(0) +
                         wire(quint16(m_records.size())) + wire<quint32>(0);
    for (const Record& record : m_records) {
        // Pointer records are shared because other responders may answer under the same name; the
        // unique class would make caches drop theirs.
        message += record.name + wire(record.type) + wire(record.type == typePtr ? sharedClass : uniqueClass) +
                   wire(secondsToLive) + wire(quint16(record.data.size())) + record.data;
    }
    m_socket.sendDatagram(message, m_address, group);
}

}
