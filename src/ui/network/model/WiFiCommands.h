/// The batches that configure a printer's Wi-Fi module, and the reading of its replies. Pure.
#pragma once

#include "core/IPValidator.h"
#include "platform/LogWords.h"
#include "ui/network/model/AddressForm.h"
#include "ui/network/model/SetupContext.h"

#include <optional>

namespace corvane {

struct WiFiCredentials {
    QString ssid;
    QString password;

    /// Both go into a command line as they stand, where a line end would begin another command.
    [[nodiscard]] bool isSafeToSend() const;
};

namespace WiFiCommands {

inline constexpr char scanTag[] = "WIFI-SCAN";
inline constexpr char passwordMask[] = "****";

/// A module that has been given new settings is asked for its address this often, after a wait each time.
inline constexpr int addressPolls = 8;
inline constexpr Duration pollInterval = 4s;

[[nodiscard]] CommandBatch reset();
[[nodiscard]] CommandBatch connect(const WiFiCredentials& credentials);
[[nodiscard]] CommandBatch netInfo();
[[nodiscard]] CommandBatch getIP();
/// DHCP, without an address.
[[nodiscard]] CommandBatch setAddress(const std::optional<StaticAddress>& address);

/// Whether the module refused any command of the batch.
[[nodiscard]] bool isRefusal(const QString& body);

/// The values of all "+OK=" replies in their order, empty ones included.
[[nodiscard]] QStringList parseAllOKTokens(const QString& response);

/// The first "+OK=" address, whatever it is; failing that, the first other one that is not 0.0.0.0.
[[nodiscard]] std::optional<QString> parseIPFromResponse(const QString& response);

/// The address in its canonical form, if a module that reports it has joined a network.
[[nodiscard]] std::optional<QString> joinedAddress(const std::optional<QString>& reported);

/// The printer's answer to a batch as the set-up's log tells it.
[[nodiscard]] LoggedReply logged(const PrinterEnvelope::SendResult& reply);

/// The three answers to `netInfo`, as they came.
struct NetInfo {
    qsizetype tokenCount = 0;
    QString ip;
    QString dhcp;
    QString storedSettings;

    [[nodiscard]] static NetInfo parse(const QString& body);

    /// The DHCP answer's digits.
    [[nodiscard]] QString dhcpDigits() const;
    /// Cleaned of all but digits and dots. Every DHCP answer but none and "0" counts as on.
    [[nodiscard]] PrinterNetSnapshot snapshot(WallTime now) const;
};

struct ScanList {
    QStringList names;  // In the order of the reply, as first spelled.
    int duplicates = 0; // Lines that named one of them again, in another case or with other blanks.
};

[[nodiscard]] ScanList parseScanReply(const QString& reply);

}

}
