/// The resolution of each model's print head.
#pragma once

#include <QString>

namespace corvane::PrinterResolution {

/// Dots per inch; 203 for a model that is not known.
[[nodiscard]] inline int dpi(const QString& model) {
    return model.toUpper() == u"9902F" ? 300 : 203;
}

}
