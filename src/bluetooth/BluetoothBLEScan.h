/// A diagnostic listing of the BLE devices in range, with the GATT services of those whose name holds a hint. It
/// changes nothing. Main thread only.
#pragma once

#include "bluetooth/DiagnosticHook.h"
#include "core/Clock.h"
#include "platform/BLECentral.h"

#include <QCoroTask>

namespace corvane {

class BluetoothBLEScan {
public:
    BluetoothBLEScan(Clock& clock, BluetoothRadio& radio, BLECentral& central)
        : m_clock(clock), m_radio(radio), m_central(central) {}

    /// Takes `length` and 8 s more, in which the last connections finish. The result is the lines given to `log`.
    QCoro::Task<> run(Duration length, QStringList nameHints, DiagnosticHook::Sink log);

private:
    Clock& m_clock;
    BluetoothRadio& m_radio;
    BLECentral& m_central;
};

}
