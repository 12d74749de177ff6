/// The choice between DHCP and a static address as the user has typed it, and its rules. Pure.
#pragma once

#include "core/IPv4Address.h"

#include <QString>

#include <optional>

namespace corvane {

/// Four decimal integers from 0 to 255. More lenient than `IPv4Address::parse`: signs and any number of zeros pass.
[[nodiscard]] std::optional<IPv4Address> parseTypedAddress(const QString& text,
                                                           Qt::SplitBehavior emptyPieces = Qt::KeepEmptyParts);

/// Only the characters that are numbers, in any script, or among `others`.
[[nodiscard]] QString keepNumeric(const QString& text, QStringView others);

/// Held as numbers, so that no printer or tool gets a typed "010" to read as octal.
struct StaticAddress {
    IPv4Address ip;
    IPv4Address mask;
    IPv4Address gateway;

    /// The three in this order and in quotes, as the printer's commands take them.
    [[nodiscard]] QString asParameters() const;
};

struct AddressForm {
    bool isDHCP = true;
    QString staticIP;
    QString subnetMask;
    QString gateway;

    /// Nothing while any of the three fields is invalid.
    [[nodiscard]] std::optional<StaticAddress> staticAddress() const;
    [[nodiscard]] bool allStaticFieldsValid() const { return staticAddress().has_value(); }
    [[nodiscard]] bool isComplete() const { return isDHCP || allStaticFieldsValid(); }

    /// Names the invalid fields; empty when there is none.
    [[nodiscard]] QString staticValidationMessage() const;

    /// Without the characters that cannot be part of an address.
    [[nodiscard]] AddressForm filtered() const;

    bool operator==(const AddressForm&) const = default;
};

struct AddressField {
    QString AddressForm::*text;
    const char* label;
    const char* remoteKey;
};

inline constexpr AddressField addressFields[] = {
    {&AddressForm::staticIP, "IP", "ip"},
    {&AddressForm::subnetMask, "Subnet Mask", "mask"},
    {&AddressForm::gateway, "Gateway", "gateway"},
};

}
