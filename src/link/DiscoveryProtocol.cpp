/*
 * Builds the discovery probe and reads the binary replies to it. Most of the reading hangs on the
 * anchor: the place where the reply holds the sender's IPv4 address, whose distance from its
 * regular offset is the shift to apply to the MAC's offset as well. `macIn` runs the chain from
 * anchor to MAC offset to checked MAC, and an empty result at one step ends it. No state is kept
 * between calls.
 */
#include "link/DiscoveryProtocol.h"

#include "core/Mac.h"

#include <QtEndian>

#include <cstdlib>

namespace corvane::DiscoveryProtocol {

namespace {

constexpr qsizetype headerSize = 4;
constexpr qsizetype macSize = 6;
// From 64 to 99 bytes a reply counts only if it also holds the sender's address; from 100 on its
// length is enough.
constexpr qsizetype shortestAnchoredPrinterReply = 64;
constexpr qsizetype shortestCertainPrinterReply = 100;

constexpr struct {
    const char* pattern;
    const char* model;
} modelPatterns[] = {
    {"TV-7731M", "7731M"},   {"VELMORA-7731M", "7731M"},   {"TV-7731W", "7731W"}, {"VELMORA-7731W", "7731W"},
    {"TV-7731HG", "7731HG"}, {"VELMORA-7731HG", "7731HG"}, {"TV-7731R", "7731R"}, {"VELMORA-7731R", "7731R"},
    {"TV-9902", "9902F"},    {"VELMORA-9902", "9902F"},
};

QString printableByte(char byte) {
    switch (byte) {
    case '\0': return "\\0";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: return QChar::fromLatin1(byte >= ' ' && byte <= '~' ? byte : '.');
    }
}

}

QByteArray discoveryMessage() {
    // `fromHex` skips the blanks, which leaves 32 bytes. The first four are also the header that
    // `readableMACOffset` looks for.
    return QByteArray::fromHex("00200001 00010800 00020000 00060000 01000000 0000 FFFFFFFFFFFF 00000000");
}

bool isPrinterReply(const QByteArray& reply, IPv4Address sender) {
    return reply.size() >= shortestCertainPrinterReply ||
           (reply.size() >= shortestAnchoredPrinterReply && ipAnchor(reply, sender));
}

std::optional<qsizetype> ipAnchor(const QByteArray& reply, IPv4Address sender) {
    if (reply.size() < shortestReply)
        return std::nullopt;
    QByteArray address(sizeof sender.bits, '\0');
    qToBigEndian(sender.bits, address.data());

    const auto distance = [](qsizetype offset) { return std::abs(offset - regularAddressOffset); };
    std::optional<qsizetype> nearest;
    // The four address bytes may turn up more than once, so the match nearest to offset 44 wins.
    // Of two equally near ones the earlier stays.
    for (qsizetype at = reply.indexOf(address); at >= 0; at = reply.indexOf(address, at + 1)) {
        if (!nearest || distance(at) < distance(*nearest))
            nearest = at;
    }
    return nearest;
}

std::optional<qsizetype> readableMACOffset(const QByteArray& reply, IPv4Address sender) {
    if (const auto anchor = ipAnchor(reply, sender)) {
        // The MAC regularly lies 22 bytes before the address: an address found at 48 puts it at
        // 26. An address found before 22 would put it ahead of the reply's first byte.
        const qsizetype offset = *anchor - (regularAddressOffset - regularMACOffset);
        return offset >= 0 ? std::optional(offset) : std::nullopt;
    }
    // With no anchor there is no shift to work out, so the header must match. The 28 bytes asked
    // for just hold a MAC at 22.
    if (reply.size() >= shortestReply && reply.startsWith(discoveryMessage().first(headerSize)))
        return regularMACOffset;
    return std::nullopt;
}

std::optional<QString> usableMAC(const QByteArray& reply, qsizetype offset) {
    const QString mac = normalizeMac(QString::fromLatin1(reply.mid(offset, macSize).toHex()));
    if (mac.isEmpty() || mac == "00-00-00-00-00-00" || mac == "FF-FF-FF-FF-FF-FF")
        return std::nullopt;
    return mac;
}

std::optional<QString> macIn(const QByteArray& reply, IPv4Address sender) {
    const auto offset = readableMACOffset(reply, sender);
    return offset ? usableMAC(reply, *offset) : std::nullopt;
}

std::optional<QString> modelNamedIn(const QByteArray& text) {
    for (const auto& [pattern, model] : modelPatterns) {
        if (text.contains(pattern))
            return model;
    }
    return std::nullopt;
}

QString printableTextForLog(const QByteArray& bytes) {
    QString text;
    for (const char byte : bytes)
        text += printableByte(byte);
    return text;
}

}
