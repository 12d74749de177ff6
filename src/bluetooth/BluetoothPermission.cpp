#include "bluetooth/BluetoothPermission.h"

#include "core/EnumNames.h"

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
    while (!deadline.hasPassed() && m_radio.authorization() == BluetoothAuthorization::notDetermined)
        co_await m_clock.delay(200ms);
    co_return isAuthorized();
}

bool BluetoothPermission::isAuthorized() const {
    return m_radio.authorization() == BluetoothAuthorization::allowedAlways;
}

QString BluetoothPermission::statusDescription() const {
    return nameIn(authorizationNames, m_radio.authorization());
}

QString BluetoothPermission::radioDescription() const {
    return nameIn(stateNames, m_hasAsked ? m_radio.state() : RadioState::unknown);
}

}
