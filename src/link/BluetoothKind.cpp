/*
 * Picks LE or Classic by comparing the MAC's key with a fixed list of prefixes; the transport
 * stored at pairing goes to the user defaults and is not consulted here.
 */
#include "link/BluetoothKind.h"

#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Mac.h"
#include "core/UserDefaults.h"

#include <algorithm>

namespace corvane {

bool printerUsesBLE(const QString& btMac) {
    static constexpr const char* bleModuleOUIs[] = {"DC0D30"};
    const QString key = macKey(btMac);
    return std::ranges::any_of(bleModuleOUIs, [&](const char* prefix) { return key.startsWith(prefix); });
}

void rememberBTTransport(UserDefaults& defaults, const QString& btMac, bool isBLE) {
    const QString mac = macKey(btMac);
    const QString key = "btTransport." + mac;
    const QString value = isBLE ? "ble" : "classic";
    // A value that is already stored is neither written nor logged again.
    if (mac.isEmpty() || defaults.value(key).toString() == value)
        return;
    defaults.setValue(key, value);
    IOLog::note(compose("BT transport remembered: {} = {}", mac, value), IOLog::Transport::bluetooth);
}

}
