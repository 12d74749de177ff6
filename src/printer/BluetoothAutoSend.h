/// Sends to a Bluetooth printer whatever its radio, pairing a Classic one first when need be. Main thread only.
#pragma once

#include "bluetooth/BluetoothRequest.h"
#include "core/Outcome.h"

#include <QCoroTask>

namespace corvane {

struct BluetoothServices;

QCoro::Task<Outcome> sendBluetoothAuto(BluetoothServices* bluetooth, BluetoothRequest request, QString pin);

}
