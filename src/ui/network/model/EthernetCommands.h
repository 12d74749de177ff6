/// The commands that configure a printer's Ethernet port, and the reading of its report. Pure.
#pragma once

#include "ui/network/model/AddressForm.h"
#include "ui/network/model/SetupContext.h"

#include <optional>

namespace corvane::EthernetCommands {

/// DHCP, without an address. The printer does not answer.
[[nodiscard]] QString setAddress(const std::optional<StaticAddress>& address);

[[nodiscard]] CommandBatch readSettings();

/// The values of the groups "(label: value)" in their order, empty ones included.
[[nodiscard]] QStringList parseAllParens(const QString& text);

/// The answer to `readSettings`. Values are taken by position, not by label; a missing one is empty.
struct Report {
    qsizetype valueCount = 0;
    QString configIP;
    QString gateway;
    QString mask;
    QString netName;
    QString lastIP;
    QString mac;

    [[nodiscard]] static Report parse(const QString& text);

    [[nodiscard]] bool isEmpty() const { return configIP.isEmpty() && gateway.isEmpty() && mask.isEmpty(); }

    /// Under DHCP the static fields start from the address that the printer last had.
    [[nodiscard]] AddressForm form() const;
};

}
