/// The plain records in which printers travel between the layers.
#pragma once

#include "core/DeviceValidation.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace corvane {

enum class PrinterConnectionStatus { online, offline, unknown };

/// "Online", "Offline" or "Unknown": shown, logged and stored in the registry.
[[nodiscard]] QString toString(PrinterConnectionStatus status);
[[nodiscard]] std::optional<PrinterConnectionStatus> parseConnectionStatus(const QString& text);

/// A printer on the USB bus.
struct PrinterInfo {
    int vid = 0;
    int pid = 0;
    QString serialNumber;
    QString productName;
    QString vendorName;
    QString locationId;

    bool operator==(const PrinterInfo&) const = default;
};

/// An installed print queue as the application shows it.
struct InstalledPrinter {
    QUuid id = QUuid::createUuid(); // New with every rebuild of the list: follow a printer by `name` instead.
    QString name;                   // The CUPS queue; empty for a Bluetooth printer that is reached without one.
    QString displayName;
    QString connectionType;
    QString ipAddress;
    QString macAddress;
    QString model;
    PrinterConnectionStatus status = PrinterConnectionStatus::unknown;
    QString serialNumber;
    QString deviceURI;
    std::optional<QString> shareSubtitle;
    std::optional<QString> displayIP;
    std::optional<QString> displayMAC;
    /// While CUPS keeps its queue stopped, CUPS's reason (possibly empty); the status is then Offline. Not stored in
    /// the registry: each look at CUPS gives it again.
    std::optional<QString> stopReason;

    [[nodiscard]] bool isVerifiedVelmora(const DeviceValidation& devices) const {
        return devices.isEmptyOrValidSerial(serialNumber);
    }
    bool operator==(const InstalledPrinter&) const = default;
};

/// A printer that was found but has no working queue yet.
struct UnsetPrinter {
    QUuid id = QUuid::createUuid();
    QString model;
    QString connectionType;
    QString serialNumber;
    QString macAddress;
    QString ipAddress;

    [[nodiscard]] bool isVerifiedVelmora(const DeviceValidation& devices) const {
        return devices.isEmptyOrValidSerial(serialNumber);
    }
    bool operator==(const UnsetPrinter&) const = default;
};

}
