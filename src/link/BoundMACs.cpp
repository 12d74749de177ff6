/*
 * Loads the bindings from a JSON file once, answers lookups from a map in memory, and rewrites the
 * whole file whenever a binding is added. One mutex guards the map after construction.
 */
#include "link/BoundMACs.h"

#include "core/Json.h"
#include "core/Mac.h"

#include <QJsonObject>

namespace corvane {

QString BoundMACs::path(const Paths& paths) {
    return paths.supportFile("engine-bound-macs.json");
}

BoundMACs::BoundMACs(QString path) : m_path(std::move(path)) {
    const auto decode = [](const QJsonValue& value) {
        JsonReader reader(value);
        return reader.result(std::pair(keyOf(reader.required<QString>("serial"), reader.required<bool>("isWiFi")),
                                       usableMacKey(reader.required<QString>("mac"))));
    };
    const auto rows = Json::decodeArray(Json::readFile(m_path), decode);
    for (const auto& [key, mac] : rows.value_or(QList<std::pair<QString, QString>>())) {
        // An entry with an empty MAC would count as bound, and `bind` would then refuse that
        // interface.
        if (!mac.isEmpty())
            m_macs.insert(key, mac);
    }
}

std::optional<QString> BoundMACs::of(const QString& serial, bool isWiFi) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_macs.constFind(keyOf(serial, isWiFi));
    return found == m_macs.cend() ? std::nullopt : std::optional(*found);
}

QStringList BoundMACs::known(const QString& serial, const QStringList& registryMACs) const {
    QStringList macs = registryMACs;
    // The lock is left to `of`, since the mutex is not recursive. A MAC bound to both interfaces
    // is listed once.
    for (const bool isWiFi : {false, true}) {
        if (const auto mac = of(serial, isWiFi); mac && !macs.contains(*mac))
            macs.append(*mac);
    }
    return macs;
}

BoundMACs::Binding BoundMACs::bind(const QString& serial, bool isWiFi, const QString& mac) {
    const QString key = usableMacKey(mac);
    // Held from the check through the write, so that two threads cannot both bind one interface,
    // nor an older set of rows overwrite a newer one.
    const std::scoped_lock lock(m_mutex);
    if (serial.isEmpty() || key.isEmpty() || m_macs.contains(keyOf(serial, isWiFi)))
        return Binding::none;
    m_macs.insert(keyOf(serial, isWiFi), key);
    QJsonArray rows;
    for (const auto& [bound, boundMAC] : m_macs.asKeyValueRange()) {
        const QStringList parts = bound.split(u'|');
        rows += QJsonObject{{"serial", parts.value(0)}, {"isWiFi", parts.value(1) == "wifi"}, {"mac", boundMAC}};
    }
    // Kept in memory all the same: the engine goes on checking the printer until it stops.
    return Json::writeFile(m_path, rows) ? Binding::kept : Binding::unsaved;
}

QString BoundMACs::keyOf(const QString& serial, bool isWiFi) {
    // Serials match whatever their case: "ab12" on Wi-Fi gives "AB12|wifi", which `bind` splits at
    // the bar to write its row.
    return serial.toUpper() + (isWiFi ? "|wifi" : "|ethernet");
}

}
