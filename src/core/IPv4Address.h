/// An IPv4 address or mask as a value.
#pragma once

#include <QString>

#include <compare>
#include <optional>

namespace corvane {

struct IPv4Address {
    quint32 bits = 0; // In host byte order.

    /// Exactly four decimal numbers from 0 to 255, joined by dots. Leading zeros do not make a number octal, as they
    /// do for the C library and for tools: hand those `toString()`, not the text that was typed.
    [[nodiscard]] static std::optional<IPv4Address> parse(const QString& text);

    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isLoopback() const { return bits >> 24 == 127; }
    [[nodiscard]] bool isMulticast() const { return bits >> 28 == 0xE; }
    [[nodiscard]] bool sharesSubnet(IPv4Address other, IPv4Address mask) const {
        return (bits & mask.bits) == (other.bits & mask.bits);
    }

    auto operator<=>(const IPv4Address&) const = default;
};

}
