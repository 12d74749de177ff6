/// The system's Bluetooth, as one bundle of references that is passed and kept by value.
#pragma once

#include "platform/BLECentral.h"
#include "platform/BluetoothRadio.h"
#include "platform/BluetoothSerialPorts.h"
#include "platform/ClassicBluetooth.h"

namespace corvane {

struct BluetoothPlatform {
    BluetoothRadio& radio;
    BLECentral& central;
    ClassicBluetooth& classic;
    BluetoothSerialPorts& serialPorts;
};

}
