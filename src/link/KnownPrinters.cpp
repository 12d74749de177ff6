/*
 * Stores two lists of printers, one reached by Bluetooth and one by network, each as a JSON array
 * in a file of its own. Both stores work alike: `load` decodes the rows one by one, and `save`
 * writes the whole list. The member names in the two must agree, since each spells them out for
 * itself.
 */
#include "link/KnownPrinters.h"

#include "core/Json.h"

namespace corvane {

QString KnownBluetoothStore::path(const Paths& paths) {
    return paths.supportFile("engine-known-bt.json");
}

QList<KnownBluetooth> KnownBluetoothStore::load(const QString& path) {
    const auto decode = [](const QJsonValue& value) {
        JsonReader reader(value);
        // The argument is built in full before `result` runs, so by then the reader has met every
        // required member.
        return reader.result(KnownBluetooth{.serial = reader.required<QString>("serial"),
                                            .model = reader.required<QString>("model"),
                                            .mac = reader.required<QString>("mac")});
    };
    // When nothing can be decoded the list is empty, which a caller cannot tell from a file that
    // holds no printers.
    return Json::decodeArray(Json::readFile(path), decode).value_or(QList<KnownBluetooth>());
}

bool KnownBluetoothStore::save(const QString& path, const QList<KnownBluetooth>& printers) {
    QJsonArray rows;
    // Bound by position: were the texts in `KnownBluetooth` put in another order, this would still
    // compile but store them under the wrong names.
    for (const auto& [serial, model, mac] : printers)
        rows += QJsonObject{{"serial", serial}, {"model", model}, {"mac", mac}};
    return Json::writeFile(path, rows);
}

QString KnownNetworkStore::path(const Paths& paths) {
    return paths.supportFile("engine-known-net.json");
}

QList<KnownNetwork> KnownNetworkStore::load(const QString& path) {
    const auto decode = [](const QJsonValue& value) {
        JsonReader reader(value);
        return reader.result(KnownNetwork{.serial = reader.required<QString>("serial"),
                                          .model = reader.required<QString>("model"),
                                          .ip = reader.required<QString>("ip"),
                                          .isWiFi = reader.required<bool>("isWiFi")});
    };
    return Json::decodeArray(Json::readFile(path), decode).value_or(QList<KnownNetwork>());
}

bool KnownNetworkStore::save(const QString& path, const QList<KnownNetwork>& printers) {
    QJsonArray rows;
    for (const auto& [serial, model, ip, isWiFi] : printers)
        rows += QJsonObject{{"serial", serial}, {"model", model}, {"ip", ip}, {"isWiFi", isWiFi}};
    return Json::writeFile(path, rows);
}

}
