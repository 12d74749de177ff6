/// The GATT services of the printers' Bluetooth modules, and the part that each characteristic plays. Pure.
#pragma once

#include "platform/BLECentral.h"

#include <optional>

namespace corvane::PrinterGatt {

/// A printer advertises at least one of these.
[[nodiscard]] QStringList scanServices();

/// Those, and the one that holds the serial number.
[[nodiscard]] QStringList wantServices();

[[nodiscard]] bool isDataOut(const GattCharacteristic& characteristic);

struct Channels {
    std::optional<GattCharacteristic> dataIn;
    std::optional<GattCharacteristic> dataOut;
    std::optional<GattCharacteristic> serial;

    // Some modules answer on characteristics of their vendor's own.
    QList<GattCharacteristic> otherWritable;
    QList<GattCharacteristic> readable;
};

/// Where a device offers both printer services, the first characteristic of each kind wins.
[[nodiscard]] Channels channels(const QList<GattService>& services);

/// Whether a device's serial number, as a MAC key, is that of the printer with the key `target`. The second byte
/// does not count, and an empty target takes any printer.
[[nodiscard]] bool serialIdentifies(const QString& key, const QString& target);

}
