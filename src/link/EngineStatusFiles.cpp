/*
 * Writes what the engine serves and how it is into two JSON files, and reads them back. A served
 * printer is first cut down to a `ServingEntry`; lists of these make up the one file, and `keys`
 * flattens them into the texts that the health record in the other carries. Reading is lenient
 * member by member, but a serving row needs its serial and the health file an object at its root.
 */
#include "link/EngineStatusFiles.h"

#include "core/Files.h"
#include "core/Json.h"

namespace corvane {

namespace {

QStringList textsIn(const QJsonValue& value) {
    return Json::as<QStringList>(value).value_or(QStringList());
}

}

ServingEntry ServingEntry::of(const ServedPrinter& printer) {
    ServingEntry entry{.serial = printer.serial};
    for (const EngineTransport& transport : printer.transports)
        entry.transports += transport.key();
    if (const auto lan = printer.transport("lan"))
        entry.lanIP = lan->address;
    return entry;
}

QString EngineServingFile::path(const Paths& paths) {
    return paths.supportFile("engine-serving.json");
}

QList<ServingEntry> EngineServingFile::load(const QString& path) {
    QList<ServingEntry> entries;
    for (const QJsonValue& row : Json::readFile(path).toArray()) {
        // Only the serial decides whether a row is kept: without usable `transports` or `lanIP` it
        // still loads, with those empty.
        if (const auto serial = Json::as<QString>(row["serial"]))
            entries += ServingEntry{*serial, textsIn(row["transports"]), row["lanIP"].toString()};
    }
    return entries;
}

bool EngineServingFile::save(const QString& path, const QList<ServingEntry>& entries) {
    QJsonArray rows;
    // The names are bound by position, so they must follow the order in which `ServingEntry`
    // declares its members.
    for (const auto& [serial, transports, lanIP] : entries)
        rows +=
            QJsonObject{{"serial", serial}, {"transports", QJsonArray::fromStringList(transports)}, {"lanIP", lanIP}};
    return Json::writeFile(path, rows);
}

QStringList EngineServingFile::keys(const QList<ServingEntry>& entries) {
    QStringList keys;
    for (const ServingEntry& entry : entries) {
        for (const QString& transport : entry.transports)
            keys += entry.serial + u'/' + transport;
    }
    // Sorting makes the result independent of the order of entries and transports: A1 with usb and
    // lan gives "A1/lan", "A1/usb". A pair listed twice counts once.
    keys.sort();
    keys.removeDuplicates();
    return keys;
}

QString EngineHealthFile::path(const Paths& paths) {
    return paths.supportFile("engine-health.json");
}

std::optional<EngineHealthRecord> EngineHealthFile::load(const QString& path) {
    const QJsonValue root = Json::readFile(path);
    if (!root.isObject())
        return std::nullopt;
    return EngineHealthRecord{.version = Json::as<QString>(root["version"]),
                              .pid = Json::as<qint64>(root["pid"]),
                              .startedAt = parseIso8601(root["startedAt"].toString()),
                              .tickAt = parseIso8601(root["tickAt"].toString()),
                              .serving = textsIn(root["serving"]),
                              .usbSeen = textsIn(root["usbSeen"]),
                              .recordsUnsaved = Json::as<bool>(root["recordsUnsaved"]).value_or(false)};
}

bool EngineHealthFile::save(const QString& path, const EngineHealthRecord& health) {
    // An absent version is written as "?" and so comes back as that text, not as absent.
    QJsonObject root{{"version", health.version.value_or("?")},
                     {"serving", QJsonArray::fromStringList(health.serving)},
                     {"usbSeen", QJsonArray::fromStringList(health.usbSeen)},
                     {"recordsUnsaved", health.recordsUnsaved}};
    // The optional members are left out when unset, so that `load` finds them absent instead of
    // reading a made-up zero or time.
    if (health.pid)
        root["pid"] = *health.pid;
    if (health.startedAt)
        root["startedAt"] = iso8601(*health.startedAt);
    if (health.tickAt)
        root["tickAt"] = iso8601(*health.tickAt);
    // A reader that comes in the moment of an overwrite reads nothing that once, and the next tick again.
    return Json::writeFile(path, root) || Files::overwriteInPlace(path, Json::serialize(root), ' ');
}

}
