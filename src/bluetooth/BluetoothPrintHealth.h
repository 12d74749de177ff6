/// The record of the last Bluetooth Classic job that failed, by which the process that printed tells the windowed
/// application. Callable from any thread; a file that cannot be read or written is as good as none.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"

#include <QString>

#include <optional>

namespace corvane {

struct BluetoothPrintFailure {
    enum class Kind { notPaired, connection, other };

    QString mac; // A MAC key.
    QString model;
    Kind kind = Kind::other;
    QString reason;
    WallTime at; // Stored in whole seconds.

    bool operator==(const BluetoothPrintFailure&) const = default;
};

[[nodiscard]] QString toString(BluetoothPrintFailure::Kind kind);

namespace BluetoothPrintHealth {

[[nodiscard]] QString path(const Paths& paths);

/// Nothing when the record is more than an hour old.
[[nodiscard]] std::optional<BluetoothPrintFailure> load(const QString& path, WallTime now);

/// The failure, unless the user has dismissed it or a later one.
[[nodiscard]] std::optional<BluetoothPrintFailure> visible(std::optional<BluetoothPrintFailure> failure,
                                                           std::optional<WallTime> dismissedAt);

/// Replaces the record, whichever printer it was for.
void record(const QString& mac, const QString& model, const QString& reason, WallTime at, const QString& path);

[[nodiscard]] BluetoothPrintFailure::Kind classify(const QString& reason);

/// Removes the record if it is this printer's.
void clear(const QString& mac, const QString& path);
void clearAll(const QString& path);

/// The first queue in the output of `lpstat -v` that serves the printer over Bluetooth, directly or through an engine.
[[nodiscard]] std::optional<QString> bluetoothQueue(const QString& lpstat, const QString& mac, const QString& serial);

}

}
