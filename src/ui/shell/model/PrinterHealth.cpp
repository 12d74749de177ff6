/*
 * Reduces the installed printers to rows, and the rows to one line with a level and a detail text.
 * The worst finding decides: frozen printers first, then offline or stopped ones, then those whose
 * state is not known yet, and last the case where all are online.
 */
#include "ui/shell/model/PrinterHealth.h"

#include "core/Compose.h"

#include <QStringList>

namespace corvane::PrinterHealth {

QList<Row> rows(const QList<InstalledPrinter>& printers, const QSet<QString>& frozenIPs) {
    QList<Row> result;
    for (const InstalledPrinter& printer : printers) {
        // A shared printer's address is that of the computer that shares it.
        const bool isOurs = !printer.shareSubtitle && !printer.ipAddress.isEmpty();
        const StatusLook look = statusLook(printer);
        // A detail text is what marks a queue as stopped; without one the look's word is not taken
        // over, so stoppedAs stays empty.
        const bool isStopped = !look.detail.isEmpty();
        result.append({.name = printer.displayName.isEmpty() ? printer.name : printer.displayName,
                       .status = printer.status,
                       .frozen = isOurs && frozenIPs.contains(printer.ipAddress),
                       .stoppedAs = isStopped ? look.word : QString(),
                       .stopDetail = look.detail});
    }
    return result;
}

namespace {

/// The printers that are not online, by what they show, in the order in which the line names them.
struct Group {
    QString word;
    QStringList names;
};

// With five names and maxNames 2 this gives " · Offline: A, B +3 more"; with two or fewer there is
// no suffix.
QString namesOf(const Group& group, qsizetype maxNames) {
    const qsizetype more = group.names.size() - maxNames;
    return compose(" · {}: {}{}", group.word, group.names.mid(0, maxNames).join(", "),
                   more > 0 ? compose(" +{} more", more) : QString());
}

}

Summary summarize(const QList<Row>& rows, qsizetype maxNames, bool hasListedQueues) {
    if (rows.isEmpty())
        return {.line = hasListedQueues ? "No printers installed yet" : "Looking for printers…"};

    QStringList frozen;
    // The three groups are there from the start, even when empty, to fix their order in the line.
    // "Offline" must stay first, because the detail text below takes its names from
    // groups.first().
    QList<Group> groups{{"Offline", {}}, {"Paused", {}}, {"Stopped", {}}};
    QStringList stopDetails;
    qsizetype online = 0;
    for (const Row& row : rows) {
        // Tested before the status, so a frozen printer counts neither as online nor as offline.
        if (row.frozen) {
            frozen.append(compose("Frozen: {} — turn it off and on", row.name));
        } else if (row.status == PrinterConnectionStatus::offline) {
            const QString word = row.stoppedAs.isEmpty() ? "Offline" : row.stoppedAs;
            // A word outside the three fixed ones gets its own group at the end, so the second
            // lookup cannot fail.
            if (std::ranges::find(groups, word, &Group::word) == groups.end())
                groups.append({word, {}});
            std::ranges::find(groups, word, &Group::word)->names.append(row.name);
            if (!row.stoppedAs.isEmpty())
                stopDetails.append(compose("{}: {} — {}", row.stoppedAs, row.name, row.stopDetail));
        } else if (row.status == PrinterConnectionStatus::online) {
            ++online;
        }
    }
    QStringList problems = frozen;
    for (const QString& name : std::as_const(groups.first().names))
        problems.append("Offline: " + name);
    const QString detail = (problems + stopDetails).join(u'\n');

    // Frozen printers take over the line, without the online count. Offline and stopped printers
    // are then found in the detail text alone.
    if (frozen.size() == 1)
        return {Level::critical, frozen.first(), detail};
    if (!frozen.isEmpty())
        return {Level::critical, compose("{} printers frozen — turn them off and on", frozen.size()), detail};

    // Two online, A offline and B paused give "2 of 4 online · Offline: A · Paused: B".
    QString line = compose("{} of {} online", online, rows.size());
    bool isAnyDown = false;
    for (const Group& group : std::as_const(groups)) {
        if (!group.names.isEmpty())
            line += namesOf(group, maxNames);
        isAnyDown = isAnyDown || !group.names.isEmpty();
    }
    if (isAnyDown)
        return {Level::warning, line, detail};
    // Nothing is frozen or offline here, so the rows that are not online have a status still to be
    // settled.
    if (online < rows.size())
        return {Level::neutral, line + " · checking the rest"};
    // Here online equals the number of rows, which is at least 1.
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
