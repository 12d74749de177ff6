/// The plain records that the installer publishes beside the printer lists.
#pragma once

#include "core/Time.h"

#include <QString>
#include <QUuid>

namespace corvane {

/// One row of an install report.
struct PrinterInstallResult {
    QUuid id = QUuid::createUuid();
    QString serialNumber;
    QString model;
    QString driverName; // The queue concerned; empty when there is none.
    QString connectionType;
    QString action;
    bool success = false;
    QString message;
};

/// A printer that has stopped answering and needs a power cycle.
struct UnresponsivePrinter {
    QString serial;
    QString model;
    QString connectionType;

    bool operator==(const UnresponsivePrinter&) const = default;
};

/// One row of the on-screen installer log.
struct LogEntry {
    QUuid id = QUuid::createUuid();
    WallTime timestamp;
    QString message;

    /// "HH:mm:ss" in the user's time zone.
    [[nodiscard]] QString formattedTime() const { return toDateTime(timestamp).toString("HH:mm:ss"); }
};

}
