/*
 * Keeps a single failure in a small JSON file and picks out the print queue that uses Bluetooth.
 * Recording sorts the reason into a kind and overwrites the file; loading parses it strictly and
 * drops what is too old. Printers are compared by MAC key, so the notation a caller uses for the
 * address does not matter. The queue search does not touch the file and works only on the text it
 * is given.
 */
#include "bluetooth/BluetoothPrintHealth.h"

#include "core/EnumNames.h"
#include "core/Json.h"
#include "core/Mac.h"
#include "core/Text.h"

#include <QFile>
#include <QRegularExpression>

namespace corvane {

namespace {

using Kind = BluetoothPrintFailure::Kind;

constexpr Duration relevantFor = 1h;

constexpr EnumName<Kind> kindNames[] = {
    {Kind::notPaired, "notPaired"}, {Kind::connection, "connection"}, {Kind::other, "other"}};

/// The first phrase that a reason holds decides.
constexpr EnumName<Kind> phrases[] = {
    {Kind::notPaired, "not paired"}, {Kind::connection, "couldn't connect"}, {Kind::connection, "couldn't reach"},
    {Kind::connection, "timed out"}, {Kind::connection, "not answering"},
};

std::optional<BluetoothPrintFailure> read(const QString& path) {
    JsonReader reader(Json::readFile(path));
    const auto kind = valueIn(kindNames, reader.required<QString>("kind"));
    const auto time = reader.required<QString>("at");
    const auto at = parseIso8601(time);
    // The time must come out again exactly as it was stored, so a time that parses but is spelled
    // differently makes the whole record count as absent.
    if (!kind || !at || iso8601(*at) != time)
        return std::nullopt;
    return reader.result(BluetoothPrintFailure{.mac = reader.required<QString>("mac"),
                                               .model = reader.required<QString>("model"),
                                               .kind = *kind,
                                               .reason = reader.required<QString>("reason"),
                                               .at = *at});
}

/// All three texts are in lower case.
bool servesOverBluetooth(QString uri, const QString& key, const QString& serial) {
    if (uri.startsWith("bluetooth://") || uri.startsWith("velble://")) {
        static const QRegularExpression notHexDigit("[^0-9a-f]");
        return containsNonEmpty(uri.remove(notHexDigit), key);
    }
    if (!uri.contains(":6311/ipp/print/"))
        return false;
    const QStringList pieces = uri.section("/ipp/print/", -1).split(u'/', Qt::SkipEmptyParts);
    return pieces.size() >= 2 && pieces[0] == serial && (pieces[1] == "bt" || pieces[1] == "ble");
}

}

QString toString(Kind kind) {
    return nameIn(kindNames, kind);
}

namespace BluetoothPrintHealth {

QString path(const Paths& paths) {
    return paths.supportFile("bt-last-failure.json");
}

std::optional<BluetoothPrintFailure> load(const QString& path, WallTime now) {
    auto failure = read(path);
    // A record exactly one hour old still counts.
    return failure && now - failure->at <= relevantFor ? failure : std::nullopt;
}

std::optional<BluetoothPrintFailure> visible(std::optional<BluetoothPrintFailure> failure,
                                             std::optional<WallTime> dismissedAt) {
    // A failure at the very moment of dismissal stays hidden; only a later one shows again.
    if (failure && dismissedAt && failure->at <= *dismissedAt)
        return std::nullopt;
    return failure;
}

void record(const QString& mac, const QString& model, const QString& reason, WallTime at, const QString& path) {
    const QJsonObject failure{{"mac", macKey(mac)},
                              {"model", model},
                              {"kind", toString(classify(reason))},
                              {"reason", reason},
                              {"at", iso8601(at)}};
    // Private to the user, since the reason may tell the PIN.
    std::ignore = Json::writeFile(path, failure, Json::Layout::compact, 0600);
}

Kind classify(const QString& reason) {
    // The order of the table decides, not the position in the text: "Couldn't connect: printer not
    // paired" is notPaired.
    for (const auto& [kind, phrase] : phrases) {
        if (reason.contains(phrase, Qt::CaseInsensitive))
            return kind;
    }
    return Kind::other;
}

void clear(const QString& mac, const QString& path) {
    // Reads without the age limit of `load`, so a record that is no longer shown is removed as
    // well.
    if (const auto failure = read(path); failure && failure->mac == macKey(mac))
        clearAll(path);
}

void clearAll(const QString& path) {
    QFile::remove(path);
}

std::optional<QString> bluetoothQueue(const QString& lpstat, const QString& mac, const QString& serial) {
    // The lazy first group ends at the first colon followed by a blank, so the colons within the
    // device address stay in the second group.
    static const QRegularExpression deviceLine("^device for (.*?): (.*)$");
    for (const QString& line : nonEmptyLines(lpstat)) {
        const auto match = deviceLine.match(line);
        if (match.hasMatch() &&
            servesOverBluetooth(trimmedBlanks(match.captured(2)).toLower(), macKey(mac).toLower(), serial.toLower()))
            return match.captured(1);
    }
    return std::nullopt;
}

}

}
