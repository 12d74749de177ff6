#include "core/LogThrottle.h"

#include "core/Compose.h"

namespace corvane {

std::optional<QString> LogThrottle::admit(const QString& key, const QString& state, Duration every, WallTime now) {
    const std::scoped_lock lock(m_mutex);
    const auto last = m_admissions.find(key);
    const bool isKnown = last != m_admissions.end();
    if (isKnown && last->state == state && now - last->at < every) {
        ++last->suppressed;
        return std::nullopt;
    }
    const int suppressed = isKnown ? last->suppressed : 0;
    m_admissions.insert(key, {state, now});
    return suppressed > 0 ? compose(" (+{} similar in the last {} s)", suppressed, wholeSeconds(every)) : QString();
}

}
