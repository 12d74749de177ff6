/// The ways in which the print engine reaches a printer, and the printers that it serves. Plain values.
#pragma once

#include "core/PrinterRecords.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace corvane {

struct EngineTransport {
    enum class Kind { usb, network, bluetoothClassic, bluetoothLE };

    Kind kind = Kind::usb;
    PrinterInfo usbPrinter; // For USB.
    QString address;        // For the others: the IP address, or the Bluetooth MAC.

    [[nodiscard]] static EngineTransport usb(PrinterInfo printer) { return {Kind::usb, std::move(printer), {}}; }
    [[nodiscard]] static EngineTransport network(QString ip) { return {Kind::network, {}, std::move(ip)}; }
    /// Classic or LE, as `printerUsesBLE` says.
    [[nodiscard]] static EngineTransport bluetooth(QString mac);

    /// "usb", "lan", "bt" or "ble": the word that ends the engine's resource paths.
    [[nodiscard]] QString key() const;
    [[nodiscard]] static std::optional<Kind> kindOf(const QString& key);

    [[nodiscard]] bool isBluetooth() const { return kind == Kind::bluetoothClassic || kind == Kind::bluetoothLE; }
    bool operator==(const EngineTransport&) const = default;
};

struct ServedPrinter {
    QString serial;
    QString model;
    QList<EngineTransport> transports; // In the order in which the engine found them.
    QStringList wifiIPs;               // Those of its network addresses that are Wi-Fi ones.
    QString knownIP;
    QString wifiMAC;
    QString ethernetMAC;

    /// The first transport with that key; the very first for an empty key.
    [[nodiscard]] std::optional<EngineTransport> transport(const QString& key) const;

    bool operator==(const ServedPrinter&) const = default;
};

}
