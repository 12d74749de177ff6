/// One of each Bluetooth service, for a process to make once on its main thread and pass by reference. Nothing runs
/// until it is asked to.
#pragma once

#include "bluetooth/BLEPrintSpool.h"
#include "bluetooth/BluetoothAutoPairer.h"
#include "bluetooth/BluetoothBLEScan.h"
#include "bluetooth/BluetoothClassicLink.h"
#include "bluetooth/BluetoothLETransport.h"
#include "bluetooth/BluetoothPermission.h"
#include "platform/BluetoothPlatform.h"

namespace corvane {

struct BluetoothServices {
    BluetoothServices(Runtime runtime, BluetoothPlatform system)
        : platform(system),
          permission(runtime.clock, system.radio),
          transport(runtime.clock, system.radio, system.central),
          pairer(runtime, system.classic),
          classicLink(runtime, system.classic, system.serialPorts, pairer.diagLog),
          bleScan(runtime.clock, system.radio, system.central),
          spool(runtime, permission, transport, classicLink) {}

    const BluetoothPlatform platform;
    BluetoothPermission permission;
    BluetoothLETransport transport;
    BluetoothAutoPairer pairer;
    BluetoothClassicLink classicLink;
    BluetoothBLEScan bleScan;
    BLEPrintSpool spool;
};

}
