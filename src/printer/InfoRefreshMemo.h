/// The reports that were lately read from network printers, by queue name, so that opening a settings window again
/// does not query a printer that can freeze when asked too often. One for each process; main thread only.
#pragma once

#include "core/Time.h"
#include "printer/AllConfig.h"

#include <QHash>

#include <optional>

namespace corvane {

class InfoRefreshMemo {
public:
    static constexpr Duration freshness = 60s;

    struct Entry {
        WallTime at;
        AllConfig config;
    };

    /// An entry from the future, after the clock was set back, is not fresh.
    [[nodiscard]] std::optional<Entry> fresh(const QString& key, WallTime now) const {
        const auto entry = m_entries.find(key);
        if (entry == m_entries.end() || now < entry->at || now - entry->at >= freshness)
            return std::nullopt;
        return *entry;
    }

    void note(const QString& key, const AllConfig& config, WallTime at) {
        if (!config.isEmpty())
            m_entries.insert(key, {at, config});
    }

    void forget(const QString& key) { m_entries.remove(key); }

private:
    QHash<QString, Entry> m_entries;
};

}
