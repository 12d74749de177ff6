/// Carries bytes to a paired Bluetooth Classic printer over its serial port, and its reply back. Exchanges take
/// turns, within the process and with other processes, and a printer's connection is closed once it has been idle
/// for a few seconds, which frees the printer for other devices.
///
/// Main thread, unless an operation says otherwise; the blocking parts run on workers.
#pragma once

#include "bluetooth/BluetoothRequest.h"
#include "bluetooth/DiagnosticHook.h"
#include "core/Completion.h"
#include "core/Outcome.h"
#include "core/Runtime.h"
#include "platform/BluetoothSerialPorts.h"
#include "platform/ClassicBluetooth.h"

#include <QCoroTask>

#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace corvane {

class BluetoothClassicLink {
public:
    /// `diagLog` is the pairer's.
    BluetoothClassicLink(Runtime runtime, ClassicBluetooth& classic, BluetoothSerialPorts& ports,
                         const DiagnosticHook& diagLog);

    /// The whole exchange. With `read` and `mayResend`, a printer that stays silent is asked up to three times.
    QCoro::Task<Outcome> sendBluetoothData(BluetoothRequest request);

    /// A paired device without a name does not count. Any thread.
    [[nodiscard]] bool isClassicPaired(const QString& btMac) const;

    /// Any thread.
    [[nodiscard]] std::optional<QString> resolveBluetoothSerialDevice(const QString& btMac,
                                                                      const QString& modelHint) const;

    /// To be told of commands that go out by other roads. After a factory reset the printer rebuilds its settings
    /// for a while, and sends are held back until it has. Any thread.
    void noteIfFactoryReset(const QByteArray& command);

    [[nodiscard]] static bool payloadIsFactoryReset(const QByteArray& data);

private:
    QCoro::Task<Outcome> sendUnderLock(BluetoothRequest request, SteadyTime start);
    QCoro::Task<Outcome> exchange(BluetoothRequest request);
    QCoro::Task<bool> wakeBluetoothLink(QString btMac, bool force);
    QCoro::Task<> releaseBluetoothLink(QString key);
    void scheduleIdleLinkRelease(const QString& key);
    [[nodiscard]] Duration factoryResetHoldRemaining() const;

    Runtime m_runtime;
    ClassicBluetooth& m_classic;
    BluetoothSerialPorts& m_ports;
    const DiagnosticHook& m_diagLog;

    std::deque<Completion<>> m_turns; // The first is the send that has the link.
    QString m_exchangingWith;         // A MAC key.
    std::map<QString, Timer> m_idleReleases;

    mutable std::mutex m_resetMutex;
    std::optional<SteadyTime> m_lastFactoryResetAt;
};

}
