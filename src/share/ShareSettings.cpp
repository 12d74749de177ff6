/*
 * Keeps the settings in one JSON object and goes back to the file on every call. `loadAll` passes
 * the entries through `decode`; `save` reads the file again, changes one key and writes all
 * entries back, so choices stored since the caller last read are kept.
 */
#include "share/ShareSettings.h"

#include "core/Json.h"
#include "share/RelayAction.h"

#include <optional>

namespace corvane {

namespace {

std::optional<ShareSetting> decode(const QJsonValue& entry) {
    JsonReader reader(entry);
    ShareSetting setting{.print = reader.optional<bool>("print").value_or(true)};
    // `allowed` wins over `controls` even when it is empty: an empty list beside "controls": true
    // permits nothing.
    if (const auto allowed = reader.optional<QStringList>("allowed"))
        setting.allowed = {allowed->begin(), allowed->end()};
    else if (reader.optional<bool>("controls").value_or(false)) // The older form: one switch for all controls.
        setting.allowed = RelayAction::controlIDs();
    return reader.result(std::move(setting));
}

QJsonObject encode(const ShareSetting& setting) {
    return {{"print", setting.print}, {"allowed", QJsonArray::fromStringList(setting.allowedIDs())}};
}

}

QString ShareSettingsStore::key(const QString& serial, const QString& transport) {
    return serial + u'/' + transport;
}

QMap<QString, ShareSetting> ShareSettingsStore::loadAll() const {
    const QJsonObject entries = Json::readFile(m_path).toObject();
    QMap<QString, ShareSetting> settings;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (const auto setting = decode(entry.value()))
            settings.insert(entry.key(), *setting);
    }
    return settings;
}

bool ShareSettingsStore::save(const ShareSetting& setting, const QString& key) const {
    const QJsonValue stored = Json::readFile(m_path);
    if (!stored.isObject() && !Json::setAside(m_path))
        return false;

    QJsonObject entries = stored.toObject();
    // Brings the other readable entries to the present form: "controls": true becomes the list of
    // all control ids.
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (const auto other = decode(entry.value()))
            entry.value() = encode(*other);
    }
    // The default is stored as no entry at all, which `setting` reads back as a default
    // `ShareSetting`.
    if (setting == ShareSetting{})
        entries.remove(key);
    else
        entries.insert(key, encode(setting));
    return Json::writeFile(m_path, entries);
}

}
