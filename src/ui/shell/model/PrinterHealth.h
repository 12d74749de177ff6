/// Sums up the installed printers in one line, for the status bar. Pure.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/model/StatusLook.h"

#include <QList>
#include <QSet>

namespace corvane::PrinterHealth {

enum class Level { neutral, ok, warning, critical };

struct Row {
    QString name;
    PrinterConnectionStatus status = PrinterConnectionStatus::unknown;
    bool frozen = false;
    QString stoppedAs;  // "Paused" or "Stopped" while CUPS keeps its queue stopped (status offline); else empty.
    QString stopDetail; // Then why, and what resumes it.

    bool operator==(const Row&) const = default;
};

struct Summary {
    Level tone = Level::neutral;
    QString line;
    QString detail; // One line for each printer that has a problem.
};

[[nodiscard]] QList<Row> rows(const QList<InstalledPrinter>& printers, const QSet<QString>& frozenIPs);

/// The line names at most `maxNames` offline printers, and as many of the paused and of the stopped ones. No row
/// means no printer only once CUPS's queues have been listed (`hasListedQueues`).
[[nodiscard]] Summary summarize(const QList<Row>& rows, qsizetype maxNames, bool hasListedQueues = true);

[[nodiscard]] Tone color(Level level);

}
