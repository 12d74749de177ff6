/// Keeps a message that recurs on every pass from flooding a log. Usable from any thread.
#pragma once

#include "core/Time.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace corvane {

class LogThrottle {
public:
    /// Nothing when `key` was admitted with the same `state` less than `every` ago: do not log then. Otherwise the
    /// text to append to the message, which counts what was suppressed and is empty when nothing was.
    [[nodiscard]] std::optional<QString> admit(const QString& key, const QString& state, Duration every, WallTime now);

private:
    struct Admission {
        QString state;
        WallTime at;
        int suppressed = 0;
    };

    std::mutex m_mutex;
    QHash<QString, Admission> m_admissions;
};

}
