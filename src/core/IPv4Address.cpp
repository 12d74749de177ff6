#include "core/IPv4Address.h"

#include "core/Compose.h"

#include <QStringList>

#include <algorithm>

namespace corvane {

std::optional<IPv4Address> IPv4Address::parse(const QString& text) {
    const QStringList octets = text.split(u'.');
    if (octets.size() != 4)
        return std::nullopt;

    IPv4Address address;
    for (const QString& octet : octets) {
        const bool allDigits = std::ranges::all_of(octet, [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (octet.isEmpty() || octet.size() > 3 || !allDigits || octet.toUInt() > 255)
            return std::nullopt;
        address.bits = address.bits << 8 | octet.toUInt();
    }
    return address;
}

QString IPv4Address::toString() const {
    return compose("{}.{}.{}.{}", bits >> 24, bits >> 16 & 0xFF, bits >> 8 & 0xFF, bits & 0xFF);
}

}
