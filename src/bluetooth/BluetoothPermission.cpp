/*
 * Puts the radio's authorization into a yes or no, a reason, a sentence for the user and words for
 * logs. It is read afresh for each answer, so a permission changed meanwhile shows at the next
 * question. The one thing remembered is whether the wait was ever started, which decides if the
 * radio's state is looked up.
 */
#include "bluetooth/BluetoothPermission.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

constexpr EnumName<BluetoothAuthorization> authorizationNames[] = {
    {BluetoothAuthorization::notDetermined, "notDetermined"},
    {BluetoothAuthorization::restricted, "restricted"},
    {BluetoothAuthorization::denied, "denied"},
    {BluetoothAuthorization::allowedAlways, "allowedAlways"},
};

constexpr EnumName<RadioState> stateNames[] = {
    {RadioState::unknown, "unknown"},         {RadioState::resetting, "resetting"},
    {RadioState::unsupported, "unsupported"}, {RadioState::unauthorized, "unauthorized"},
    {RadioState::poweredOff, "poweredOff"},   {RadioState::poweredOn, "poweredOn"},
};

}

QCoro::Task<bool> BluetoothPermission::ensureAuthorized(Duration timeout) {
    m_hasAsked = true;
    const Deadline deadline(m_clock, timeout);
    // Polled every 200 ms. A grant and a refusal both end the loop, as does the deadline, so the
    // result is computed afresh below.
    while (!deadline.hasPassed() && m_radio.authorization() == BluetoothAuthorization::notDetermined)
        co_await m_clock.delay(200ms);
    co_return isAuthorized();
}

bool BluetoothPermission::isAuthorized() const {
    return m_radio.authorization() == BluetoothAuthorization::allowedAlways;
}

BluetoothBlock BluetoothPermission::block() const {
    switch (m_radio.authorization()) {
    case BluetoothAuthorization::allowedAlways: return BluetoothBlock::none;
    case BluetoothAuthorization::notDetermined: return BluetoothBlock::serviceSilent; // It has not answered yet.
    case BluetoothAuthorization::denied: return BluetoothBlock::accountRefused;
    // Takes the radio's own reason, but turns its `none` into serviceSilent, so that `none` is
    // returned for allowedAlways alone.
    default: return m_radio.block() == BluetoothBlock::none ? BluetoothBlock::serviceSilent : m_radio.block();
    }
}

QString BluetoothPermission::advice(const QString& placed, const QString& lead, const char* then) const {
    const auto remedy = SystemWords::here().bluetoothRemedy;
    if (!remedy)
        return placed;
    // A remedy of "Turn Bluetooth on" with `then` as "try again" gives "Turn Bluetooth on, then
    // try again."
    const QString reason = compose("{}, then {}.", remedy(block()), then);
    return lead.isEmpty() ? reason : compose("{} {}", lead, reason);
}

QString BluetoothPermission::statusDescription() const {
    return nameIn(authorizationNames, m_radio.authorization());
}

QString BluetoothPermission::radioDescription() const {
    return nameIn(stateNames, m_hasAsked ? m_radio.state() : RadioState::unknown);
}

}
