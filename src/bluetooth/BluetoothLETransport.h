/// The process's one road to a printer over Bluetooth Low Energy: it finds the printer, proves that it is the one
/// asked for, sends, and collects the reply. One operation runs at a time. Main thread only; nothing blocks.
#pragma once

#include "bluetooth/BluetoothRequest.h"
#include "bluetooth/DiagnosticHook.h"
#include "core/Clock.h"
#include "core/Outcome.h"
#include "platform/BLECentral.h"

#include <QCoroTask>
#include <QHash>

#include <memory>

namespace corvane {

class BLEOperation;

class BluetoothLETransport {
public:
    BluetoothLETransport(Clock& clock, BluetoothRadio& radio, BLECentral& central);
    ~BluetoothLETransport();

    /// The reply, a confirmation, or what went wrong: "BLE transport busy." while another operation runs.
    QCoro::Task<Outcome> send(BluetoothRequest request);

    /// Forgets which device is which printer, so that the next operation scans again.
    void invalidateIdentityCache();

    DiagnosticHook diagLog;

private:
    Clock& m_clock;
    BluetoothRadio& m_radio;
    BLECentral& m_central;
    QHash<QString, QString> m_idCache; // MAC key to the device last proved to be that printer: where to look first.
    std::unique_ptr<BLEOperation> m_operation;
};

}
