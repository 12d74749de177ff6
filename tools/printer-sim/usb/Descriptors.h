/// How a simulated printer describes itself on USB: one printer-class interface with a bulk pipe each way.
#pragma once

#include "printer-sim/Identity.h"

#include <QByteArrayList>
#include <QMap>

#include <optional>

namespace corvane::sim {

inline constexpr uchar bulkOutEndpoint = 0x01;
inline constexpr uchar bulkInEndpoint = 0x82;

/// Where on the bus a printer is. It keeps its socket, and gets a new number each time it is plugged in.
struct UsbAddress {
    int socket = 1;
    int number = 2;

    [[nodiscard]] QByteArray deviceNode() const;
};

/// A folder of sysfs.
struct SysfsEntry {
    QByteArray path;           // Below /sys.
    QByteArrayList properties; // "KEY=value", for udev.
    QMap<QByteArray, QByteArray> files;
};

/// The device, then its interface.
[[nodiscard]] QList<SysfsEntry> sysfsEntries(const Identity& identity, const UsbAddress& address);

/// What reading the device node gives.
[[nodiscard]] QByteArray allDescriptors(const Identity& identity);

/// The data for the control request that the eight bytes of `setup` make; nothing for one that stalls.
[[nodiscard]] std::optional<QByteArray> controlReply(const Identity& identity, const uchar* setup);

}
