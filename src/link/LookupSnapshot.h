/// A read-only view of the printer registry's file, for the layers below the registry and for the engine.
#pragma once

#include "core/IOLog.h"
#include "core/Paths.h"
#include "core/Time.h"

#include <QList>

#include <optional>

namespace corvane {

struct LookupRecord {
    QString serialNumber;
    QString model;
    QString connectionType;
    QString ipAddress;
    QString bluetoothMAC;
    QString wifiMAC;
    QString ethernetMAC;
    std::optional<WallTime> lastUpdated; // When the row was last written, to the second; nothing when it does not say.

    /// A row of an interface on the network: any type that is not USB or Bluetooth, as older files name it otherwise.
    [[nodiscard]] bool isNetwork() const { return connectionType != "USB" && connectionType != "BT"; }

    bool operator==(const LookupRecord&) const = default;
};

namespace LookupSnapshot {

/// `printer-lookup.json`
[[nodiscard]] QString path(const Paths& paths);

/// Empty when the file is missing or does not decode. A member that a row lacks reads as empty.
[[nodiscard]] QList<LookupRecord> load(const QString& path);

}

/// The transcript's column for a printer at that address, by its connection type in the registry's file.
[[nodiscard]] IOLog::Transport ioTransportForIP(const Paths& paths, const QString& ip);

}
