#include "ui/shell/model/PrinterHealth.h"

#include "core/Compose.h"

#include <QStringList>

namespace corvane::PrinterHealth {

QList<Row> rows(const QList<InstalledPrinter>& printers, const QSet<QString>& frozenIPs) {
    QList<Row> result;
    for (const InstalledPrinter& printer : printers) {
        // A shared printer's address is that of the computer that shares it.
        const bool isOurs = !printer.shareSubtitle && !printer.ipAddress.isEmpty();
        result.append({.name = printer.displayName.isEmpty() ? printer.name : printer.displayName,
                       .status = printer.status,
                       .frozen = isOurs && frozenIPs.contains(printer.ipAddress)});
    }
    return result;
}

Summary summarize(const QList<Row>& rows, qsizetype maxNames) {
    if (rows.isEmpty())
        return {.line = "No printers installed yet"};

    QStringList frozen;
    QStringList offline;
    qsizetype online = 0;
    for (const Row& row : rows) {
        if (row.frozen)
            frozen.append(compose("Frozen: {} — turn it off and on", row.name));
        else if (row.status == PrinterConnectionStatus::offline)
            offline.append(row.name);
        else if (row.status == PrinterConnectionStatus::online)
            ++online;
    }
    QStringList problems = frozen;
    for (const QString& name : std::as_const(offline))
        problems.append("Offline: " + name);
    const QString detail = problems.join(u'\n');

    if (frozen.size() == 1)
        return {Level::critical, frozen.first(), detail};
    if (!frozen.isEmpty())
        return {Level::critical, compose("{} printers frozen — turn them off and on", frozen.size()), detail};

    const QString count = compose("{} of {} online", online, rows.size());
    if (!offline.isEmpty()) {
        const QString more = offline.size() > maxNames ? compose(" +{} more", offline.size() - maxNames) : QString();
        return {Level::warning, compose("{} · Offline: {}{}", count, offline.mid(0, maxNames).join(", "), more),
                detail};
    }
    if (online < rows.size())
        return {Level::neutral, count + " · checking the rest"};
    return {Level::ok, online == 1 ? "1 printer online" : compose("All {} printers online", online)};
}

Tone color(Level level) {
    switch (level) {
    case Level::ok: return Tone::velmoraOnline;
    case Level::warning: return Tone::orange;
    case Level::critical: return Tone::red;
    default: return Tone::velmoraUnknown;
    }
}

}
