/// Sums up the installed printers in one line, for the status bar. Pure.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/model/Tone.h"

#include <QList>
#include <QSet>

namespace corvane::PrinterHealth {

enum class Level { neutral, ok, warning, critical };

struct Row {
    QString name;
    PrinterConnectionStatus status = PrinterConnectionStatus::unknown;
    bool frozen = false;

    bool operator==(const Row&) const = default;
};

struct Summary {
    Level tone = Level::neutral;
    QString line;
    QString detail; // One line for each printer that has a problem.
};

[[nodiscard]] QList<Row> rows(const QList<InstalledPrinter>& printers, const QSet<QString>& frozenIPs);

/// The line names at most `maxNames` offline printers.
[[nodiscard]] Summary summarize(const QList<Row>& rows, qsizetype maxNames);

[[nodiscard]] Tone color(Level level);

}
