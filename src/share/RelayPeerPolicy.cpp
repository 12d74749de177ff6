/*
 * Judges an address by its text alone, with no name lookup: it is reduced to a bare form, then
 * tried as a loopback name, as IPv4 and last as IPv6.
 */
#include "share/RelayPeerPolicy.h"

#include "core/IPv4Address.h"

#include <algorithm>

namespace corvane {

namespace {

struct Range {
    IPv4Address network;
    IPv4Address mask;
};

constexpr Range privateRanges[] = {
    {{0x0A00'0000}, {0xFF00'0000}}, // 10/8
    {{0x7F00'0000}, {0xFF00'0000}}, // 127/8
    {{0xA9FE'0000}, {0xFFFF'0000}}, // 169.254/16
    {{0xAC10'0000}, {0xFFF0'0000}}, // 172.16/12
    {{0xC0A8'0000}, {0xFFFF'0000}}, // 192.168/16
};

constexpr QLatin1StringView mappedPrefix("::ffff:");

}

bool RelayPeerPolicy::isPrivate(const QString& host) {
    QString text = host.toLower().section(u'%', 0, 0);
    if (text.startsWith(mappedPrefix))
        text.remove(0, mappedPrefix.size());
    if (text == "localhost" || text == "::1")
        return true;
    if (const auto address = IPv4Address::parse(text)) {
        return std::ranges::any_of(
            privateRanges, [&](const Range& range) { return address->sharesSubnet(range.network, range.mask); });
    }
    if (!text.contains(u':'))
        return false;
    // The first group decides: "fe80::1" passes as 0xFE80, and "fd12::1" because 0xFD12 & 0xFE00
    // is 0xFC00. A group that is not hexadecimal reads as 0 and fails both tests.
    const quint16 firstGroup = text.section(u':', 0, 0).toUShort(nullptr, 16);
    return (firstGroup & 0xFFC0) == 0xFE80 || (firstGroup & 0xFE00) == 0xFC00;
}

}
