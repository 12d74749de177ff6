#include "engine/ResendGuard.h"

#include <algorithm>

namespace corvane {

void ResendGuard::rememberBrokenOff(const Key& key) {
    const SteadyTime now = m_clock.steadyNow();
    const std::scoped_lock lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.key == key || now - entry.brokeOffAt >= memory; });
    m_entries.push_back({key, now});
    while (m_entries.size() > capacity)
        m_entries.pop_front();
}

bool ResendGuard::isResend(const Key& key) const {
    const SteadyTime now = m_clock.steadyNow();
    const std::scoped_lock lock(m_mutex);
    return std::ranges::any_of(m_entries,
                               [&](const Entry& entry) { return entry.key == key && now - entry.brokeOffAt < memory; });
}

}
