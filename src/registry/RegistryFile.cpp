/*
 * Converts the registry's list to JSON and back. Three tables pair a key with a member of the
 * entry, and both directions walk the same tables, so a row added there is written and read alike;
 * `propertiesVerified`, `status` and `lastUpdated` are handled by hand in both. Decoding is
 * tolerant of what is missing and strict about a malformed date.
 */
#include "registry/RegistryFile.h"

#include "core/Json.h"

#include <QRegularExpression>

namespace corvane::RegistryFile {

namespace {

using Entry = PrinterLookupEntry;

template <typename Value>
struct Key {
    const char* name;
    // A pointer to member: `entry.*key.field` reaches the same member in whichever entry is at
    // hand, for reading and for writing.
    Value Entry::*field;
};

constexpr Key<QString> textKeys[] = {
    {"serialNumber", &Entry::serialNumber},
    {"brandName", &Entry::brandName},
    {"model", &Entry::model},
    {"connectionType", &Entry::connectionType},
    {"usbPortIdentifier", &Entry::usbPortIdentifier},
    {"printerName", &Entry::printerName},
    {"displayName", &Entry::displayName},
    {"deviceURI", &Entry::deviceURI},
    {"ipAddress", &Entry::ipAddress},
    {"ethernetMAC", &Entry::ethernetMAC},
    {"wifiMAC", &Entry::wifiMAC},
    {"bluetoothMAC", &Entry::bluetoothMAC},
    {"wifiEnabled", &Entry::wifiEnabled},
    {"bluetoothEnabled", &Entry::bluetoothEnabled},
    {"ethernetEnabled", &Entry::ethernetEnabled},
    {"firmware", &Entry::firmware},
    {"speed", &Entry::speed},
    {"darkness", &Entry::darkness},
    {"paperWidth", &Entry::paperWidth},
    {"paperHeight", &Entry::paperHeight},
    {"gapSize", &Entry::gapSize},
    {"labelType", &Entry::labelType},
};

constexpr Key<int> numberKeys[] = {
    {"vendorID", &Entry::vendorID},
    {"productID", &Entry::productID},
    {"allconfigAttempts", &Entry::allconfigAttempts},
};

constexpr Key<std::optional<WallTime>> optionalDateKeys[] = {
    {"lastAllConfigDate", &Entry::lastAllConfigDate},
    {"lastAllConfigAttempt", &Entry::lastAllConfigAttempt},
};

QJsonObject encodeEntry(const Entry& entry) {
    QJsonObject object{
        {"propertiesVerified", entry.propertiesVerified},
        {"status", toString(entry.status)},
        {"lastUpdated", iso8601(entry.lastUpdated)},
    };
    for (const auto& key : textKeys)
        object.insert(key.name, entry.*key.field);
    for (const auto& key : numberKeys)
        object.insert(key.name, entry.*key.field);
    for (const auto& key : optionalDateKeys) {
        // An unset date leaves its key out altogether, which `readDate` turns back into an unset
        // date.
        if (const auto& date = entry.*key.field)
            object.insert(key.name, iso8601(*date));
    }
    return object;
}

std::optional<WallTime> readDate(JsonReader& reader, const QString& key) {
    // Whole seconds and a zone are required: a time ending in 10:20:30Z or 10:20:30+02:00 passes,
    // while 10:20:30.5Z and a bare 10:20:30 fail.
    static const QRegularExpression toTheSecond(R"(\A\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)\z)");
    const auto text = reader.optional<QString>(key);
    // A missing key is no failure here; text that is there but cannot be read as a date marks the
    // reader as failed.
    if (!text)
        return std::nullopt;
    const auto date = toTheSecond.match(*text).hasMatch() ? parseIso8601(*text) : std::nullopt;
    if (!date)
        reader.fail();
    return date;
}

std::optional<Entry> decodeEntry(const QJsonValue& value, WallTime now) {
    JsonReader reader(value);
    // Missing values get defaults: unverified, and updated `now`. A status word that
    // `parseConnectionStatus` does not know becomes unknown and does not fail the entry.
    Entry entry{
        .propertiesVerified = reader.optional<bool>("propertiesVerified").value_or(false),
        .status = parseConnectionStatus(reader.optional<QString>("status").value_or(QString()))
                      .value_or(PrinterConnectionStatus::unknown),
        .lastUpdated = readDate(reader, "lastUpdated").value_or(now),
    };
    for (const auto& key : textKeys)
        entry.*key.field = reader.optional<QString>(key.name).value_or(QString());
    for (const auto& key : numberKeys)
        entry.*key.field = reader.optional<int>(key.name).value_or(0);
    for (const auto& key : optionalDateKeys)
        entry.*key.field = readDate(reader, key.name);
    // Asked last, so that a failure at an earlier key counts.
    return reader.result(entry);
}

}

QByteArray encode(const RegistryEntries& entries) {
    QJsonArray array;
    for (const Entry& entry : entries)
        array.append(encodeEntry(entry));
    return Json::serialize(array, Json::Layout::pretty);
}

std::optional<RegistryEntries> decode(const QByteArray& content, WallTime now) {
    return Json::decodeArray(Json::parse(content), [now](const QJsonValue& value) { return decodeEntry(value, now); });
}

}
