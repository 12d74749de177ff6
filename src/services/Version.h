/// A dotted version of the terms or of the application, for comparing.
#pragma once

#include <QString>

#include <compare>
#include <vector>

namespace corvane {

struct Version {
    /// Pieces that are not integers are dropped: "1.x.3" is 1, 3.
    explicit Version(const QString& text);

    /// From the left. Where one runs out first it is the lower: 1.0 is lower than 1.0.0.
    auto operator<=>(const Version&) const = default;

    std::vector<qint64> components;
};

}
