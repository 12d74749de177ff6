/// The serial ports of paired Bluetooth Classic devices. Usable from any thread.
#pragma once

#include "core/Time.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <system_error>
#include <variant>

namespace corvane {

/// An open port, closed when it is destroyed. One thread uses it at a time.
class SerialPort {
public:
    struct Written {
        qsizetype count = 0;
        std::errc error{}; // When nothing was written.
    };

    virtual ~SerialPort() = default;

    /// What has arrived, without waiting; empty when nothing has, or on failure.
    [[nodiscard]] virtual QByteArray read(qsizetype maxSize) = 0;

    /// As much as there is room for, without waiting.
    [[nodiscard]] virtual Written write(QByteArrayView bytes) = 0;

    /// Blocks until all that was written has been transmitted; false when that fails or takes longer than `limit`.
    [[nodiscard]] virtual bool drain(Duration limit) = 0;
};

class BluetoothSerialPorts {
public:
    using Opened = std::variant<std::unique_ptr<SerialPort>, std::errc>;

    virtual ~BluetoothSerialPorts() = default;

    /// The name of the printer's port, for `open` and for messages. It does not say that the printer is in range.
    [[nodiscard]] virtual std::optional<QString> resolveBluetoothSerialDevice(const QString& btMac,
                                                                              const QString& modelHint) const = 0;

    /// Opens the port for raw bytes, once `ClassicBluetooth::openConnection` has brought the link up.
    [[nodiscard]] virtual Opened open(const QString& port) = 0;
};

}
