/// An empty file in the shared locks folder, whose modification time tells every process of this computer when
/// something last happened. Usable from any thread.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"

#include <optional>

namespace corvane {

class Marker {
public:
    static constexpr char suffix[] = ".mark";

    /// `name` is without the suffix.
    Marker(const Paths& paths, QString name);

    void stamp(WallTime time) const;
    void remove() const;

    /// Negative when the clock has been set back since; nothing when it was never stamped.
    [[nodiscard]] std::optional<Duration> age(WallTime now) const;
    [[nodiscard]] std::optional<WallTime> stampedAt() const;
    [[nodiscard]] bool isYoungerThan(Duration limit, WallTime now) const;

private:
    QString m_folder;
    QString m_path;
};

}
