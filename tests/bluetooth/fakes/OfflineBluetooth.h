/// The real Bluetooth services over a fake system, for the unit tests of higher layers:
///
///     OfflineBluetooth bluetooth{runtime()};
///     bluetooth.classic.addPrinter("00:11:22:33:44:55").replies = {"Density: 8\r\n"};
///     bluetooth.central.addPrinter("DC:0D:30:00:00:01").reply = "Density: 8\r\n";
///     Subject subject{bluetooth.services};
///
/// The services wait on the runtime's clock, so await their flows with `await(clock, …)`.
#pragma once

#include "bluetooth/BluetoothServices.h"
#include "platform/fakes/FakeBluetooth.h"

namespace corvane::test {

struct OfflineBluetooth : FakeBluetooth {
    explicit OfflineBluetooth(Runtime runtime);

    BluetoothServices services;
};

}
