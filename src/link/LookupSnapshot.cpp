/*
 * Reads the registry's file into rows and finds the transcript's column for an address among them.
 * No rows are kept between calls, so each lookup loads the file anew.
 */
#include "link/LookupSnapshot.h"

#include "core/EnumNames.h"
#include "core/Json.h"

namespace corvane {

namespace {

std::optional<LookupRecord> decodeRecord(const QJsonValue& value) {
    JsonReader reader(value);
    const auto text = [&](const char* key) { return reader.optional<QString>(key).value_or(QString()); };
    return reader.result(LookupRecord{.serialNumber = text("serialNumber"),
                                      .model = text("model"),
                                      .connectionType = text("connectionType"),
                                      .ipAddress = text("ipAddress"),
                                      .bluetoothMAC = text("bluetoothMAC"),
                                      .wifiMAC = text("wifiMAC"),
                                      .ethernetMAC = text("ethernetMAC"),
                                      .lastUpdated = parseIso8601(text("lastUpdated"))});
}

}

QString LookupSnapshot::path(const Paths& paths) {
    // Under tests the folder of `paths` is passed over, so that they do not read the user's
    // registry.
    return (TestEnvironment::isRunningTests() ? TestEnvironment::folder() : paths.support) + "/printer-lookup.json";
}

QList<LookupRecord> LookupSnapshot::load(const QString& path) {
    return Json::decodeArray(Json::readFile(path), decodeRecord).value_or(QList<LookupRecord>());
}

IOLog::Transport ioTransportForIP(const Paths& paths, const QString& ip) {
    using enum IOLog::Transport;
    // Compared in upper case, so "wifi", "WIFI" and "WF" all give the same column.
    static constexpr EnumName<IOLog::Transport> connectionTypes[] = {
        {ethernet, "LAN"}, {ethernet, "ETHERNET"}, {wifi, "WF"},
        {wifi, "WIFI"},    {bluetooth, "BT"},      {bluetooth, "BLUETOOTH"},
    };
    for (const LookupRecord& record : LookupSnapshot::load(LookupSnapshot::path(paths))) {
        const auto transport = valueIn(connectionTypes, record.connectionType.toUpper());
        // Rows without an address read as empty, so an empty `ip` would match them. A row of
        // another type, such as USB, is skipped, and the first match wins.
        if (transport && !ip.isEmpty() && record.ipAddress == ip)
            return *transport;
    }
    return tcp;
}

}
