/*
 * Reads the system's list of last used printers and rewrites it when it names queues that should
 * be replaced. Both functions take their entries from one helper, which gives none under tests, so
 * a test run neither reads the real list nor writes it.
 */
#include "queues/LastUsedPrinters.h"

#include "core/Paths.h"
#include "platform/PrintSystem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace corvane {

namespace {

constexpr char idKey[] = "PrinterID";

QJsonArray entries(const PrintSystem& printSystem) {
    return TestEnvironment::isRunningTests() ? QJsonArray() : printSystem.lastUsedPrinters();
}

}

QStringList LastUsedPrinters::ids(const PrintSystem& printSystem) {
    QStringList names;
    for (const QJsonValue& entry : entries(printSystem)) {
        if (entry[idKey].isString())
            names.append(entry[idKey].toString());
    }
    return names;
}

void LastUsedPrinters::repair(PrintSystem& printSystem, const QStringList& strays, const QString& replacement) {
    QJsonArray repaired;
    QSet<QString> seen;
    bool namedAStray = false;
    for (const QJsonValue& value : entries(printSystem)) {
        QJsonObject entry = value.toObject();
        if (strays.contains(entry.value(idKey).toString())) {
            entry.insert(idKey, replacement);
            namedAStray = true;
        }
        // Alike means the same queue on the same network. With B replaced by A, "A|office" and
        // "B|office" become one entry, while "A|office" and "B|home" both stay.
        const QString key = entry.value(idKey).toString() + u'|' + entry.value("Network").toString();
        if (!seen.contains(key))
            repaired.append(entry);
        seen.insert(key);
    }
    // Duplicates alone do not cause a write.
    if (namedAStray)
        printSystem.setLastUsedPrinters(repaired);
}

}
