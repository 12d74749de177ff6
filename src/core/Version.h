/// The version of this build.
#pragma once

#include <QString>

namespace corvane {

/// Such as "1.0.0".
[[nodiscard]] QString applicationVersion();

}
