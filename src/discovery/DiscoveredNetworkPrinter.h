/// The records that pass through a UDP scan.
#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

namespace corvane {

/// What a printer's answer to the broadcast says.
struct Sighting {
    QString ip;
    QString mac; // In the form of `normalizeMac`.
    QString model;
    QByteArray reply;
};

/// A printer that a scan has recognised. Two are the same when they answered from the same address.
struct DiscoveredNetworkPrinter {
    QUuid id = QUuid::createUuid();
    QString ipAddress;
    QString macAddress;
    QString model;
    QString connectionType; // "Ethernet" or "WiFi".
    QString serialNumber;
    QByteArray rawResponse;
    bool wasAlreadyKnown = false;
    Outcome queue; // Whether a queue now reaches it at this address.

    bool operator==(const DiscoveredNetworkPrinter& other) const { return ipAddress == other.ipAddress; }
};

}
