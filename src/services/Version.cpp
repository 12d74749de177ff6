/*
 * Splits a dotted text into integers, so that 1.10 ranks above 1.9.
 */
#include "services/Version.h"

#include "core/Text.h"

namespace corvane {

Version::Version(const QString& text) {
    for (const QString& piece : text.split(u'.')) {
        if (const auto number = parseInteger(piece))
            components.push_back(*number);
    }
}

}
