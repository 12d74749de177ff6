/*
 * Keeps a moment as a file's modification time and measures ages from it.
 */
#include "link/Marker.h"

#include "core/SharedFiles.h"

namespace corvane {

// A slash in the name would lead into another folder, so "a/b" becomes "a_b.mark".
Marker::Marker(const Paths& paths, QString name)
    : m_folder(paths.locks), m_path(m_folder + u'/' + name.replace(u'/', u'_') + suffix) {}

void Marker::stamp(WallTime time) const {
    SharedFiles::ensureFolder(m_folder);
    SharedFiles::stamp(m_path, time);
}

void Marker::remove() const {
    SharedFiles::remove(m_path);
}

std::optional<Duration> Marker::age(WallTime now) const {
    const auto time = stampedAt();
    return time ? std::optional<Duration>(now - *time) : std::nullopt;
}

std::optional<WallTime> Marker::stampedAt() const {
    return SharedFiles::modificationTime(m_path);
}

bool Marker::isYoungerThan(Duration limit, WallTime now) const {
    const auto elapsed = age(now);
    // Absolute, so that a stamp far ahead, left by a clock set back, does not count as young.
    return elapsed && std::chrono::abs(*elapsed) < limit;
}

}
