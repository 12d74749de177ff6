/*
 * Compares USB ids with the configured vendor and a fixed list of products, and serials with the
 * configured rule.
 */
#include "core/DeviceValidation.h"

#include "core/Text.h"

#include <algorithm>

namespace corvane {

bool DeviceValidation::isVelmoraHardware(int vid, int pid) const {
    return vid == velmoraVID && std::ranges::find(velmoraPIDs, pid) != velmoraPIDs.end();
}

// The rule is searched for within the serial, so one configured without "^" and "$" accepts any
// serial that contains a match.
bool DeviceValidation::isValidVelmoraSerialNumber(const QString& serial) const {
    // A rule's "$" also matches before a final line feed.
    return !hasControlCharacter(serial) && serialRule.match(serial).hasMatch();
}

bool DeviceValidation::isEmptyOrValidSerial(const QString& serial) const {
    const QString trimmed = serial.trimmed();
    return trimmed.isEmpty() || isValidVelmoraSerialNumber(trimmed);
}

}
