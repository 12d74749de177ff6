/// The identity under which an engine advertises a printer. Pure.
#pragma once

#include <QString>

namespace corvane {

inline constexpr char stableUUIDPrefix[] = "7A11E0C2-5C3B-4D6E-9F10-";

/// Every computer derives the same UUID from the same "<serial>/<transport>".
[[nodiscard]] QString stableUUID(const QString& queueKey);

}
