/// The roads to a simulated printer, and its record of what went over them.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace corvane::sim {

/// Real time: the printer does not know the clock of the code under test.
using Instant = std::chrono::steady_clock::time_point;

enum class Transport { tcp, usb, bluetoothClassic, bluetoothLE };

/// One TCP connection, one claim of the USB interface or one Bluetooth link.
struct SessionRecord {
    Transport transport = Transport::tcp;
    QString peer; // The host's address, where the transport has one.
    QByteArray received;
    QByteArray sent;
    Instant openedAt;
    std::optional<Instant> lastByteAt;
    std::optional<Instant> closedAt; // When either side ended it.

    /// Whether the host sent anything but the status question, which a printer answers at once whatever it is doing.
    [[nodiscard]] bool isWork() const { return !QByteArray(received).replace("\x1b!?", "").trimmed().isEmpty(); }
};

}
