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

    /// Why Bluetooth cannot be used, where the system says so: `none` while it is authorized, and a service that does
    /// not answer while the question is open.
    [[nodiscard]] BluetoothBlock block() const;

    /// What to tell the user when Bluetooth cannot be used. Where this system says why, that, after `lead` when there
    /// is one, and then ", then " and `then`, as in "try again"; else `placed`, the caller's sentence that sends the
    /// user to the settings that let Corvane use it.
    [[nodiscard]] QString advice(const QString& placed, const QString& lead, const char* then) const;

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
