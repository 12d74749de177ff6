/// What other computers may do with each printer and transport, as kept in `share-settings.json`. The application
/// writes the file and the engine reads it anew for every question, so nothing is held in memory. Any thread.
#pragma once

#include "core/Paths.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <set>

namespace corvane {

/// The default value is the setting of every printer that has none stored.
struct ShareSetting {
    bool print = true;         // Also the master switch of every control.
    std::set<QString> allowed; // The ids of the `RelayAction::controls` that other computers may use.

    [[nodiscard]] bool allows(const QString& controlID) const { return print && allowed.contains(controlID); }

    /// `allowed`, ascending.
    [[nodiscard]] QStringList allowedIDs() const { return {allowed.begin(), allowed.end()}; }

    bool operator==(const ShareSetting&) const = default;
};

class ShareSettingsStore {
public:
    explicit ShareSettingsStore(const Paths& paths) : m_path(paths.supportFile("share-settings.json")) {}

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] static QString key(const QString& serial, const QString& transport);

    /// An entry that does not decode is passed over by itself: the other printers keep their choices.
    [[nodiscard]] QMap<QString, ShareSetting> loadAll() const;
    [[nodiscard]] ShareSetting setting(const QString& key) const { return loadAll().value(key); }

    /// Whether the setting is now on disk. A file that does not decode is set aside first; an entry that does not
    /// decode stays as it is.
    [[nodiscard]] bool save(const ShareSetting& setting, const QString& key) const;

private:
    QString m_path;
};

}
