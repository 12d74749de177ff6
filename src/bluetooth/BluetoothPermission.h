/// Whether the system lets this process use Bluetooth. The wait runs on the main thread, the questions on any.
#pragma once

#include "core/Clock.h"
#include "platform/BluetoothRadio.h"

#include <QCoroTask>

#include <atomic>

namespace corvane {

class BluetoothPermission {
public:
    BluetoothPermission(Clock& clock, const BluetoothRadio& radio) : m_clock(clock), m_radio(radio) {}

    /// Waits, for at most `timeout`, while the question is still open.
    QCoro::Task<bool> ensureAuthorized(Duration timeout);

    [[nodiscard]] bool isAuthorized() const;

    /// For logs: "allowedAlways", "denied" and so on.
    [[nodiscard]] QString statusDescription() const;

    /// For logs: "poweredOn" and so on; "unknown" until `ensureAuthorized` has been called.
    [[nodiscard]] QString radioDescription() const;

private:
    Clock& m_clock;
    const BluetoothRadio& m_radio;
    std::atomic<bool> m_hasAsked = false;
};

}
