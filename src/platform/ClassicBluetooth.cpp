/*
 * Finds a paired device by its `macKey`, whatever the notation; an unreadable list counts as
 * empty.
 */
#include "platform/ClassicBluetooth.h"

#include "core/Mac.h"

namespace corvane {

std::optional<ClassicDevice> ClassicBluetooth::pairedDevice(const QString& address) const {
    const QString key = macKey(address);
    // An empty key could otherwise match a listed device whose address gives none either.
    if (key.isEmpty())
        return std::nullopt;
    for (const ClassicDevice& device : pairedDevices().value_or(QList<ClassicDevice>())) {
        if (macKey(device.address) == key)
            return device;
    }
    return std::nullopt;
}

}
