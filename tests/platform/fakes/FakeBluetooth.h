/// The whole of the system's Bluetooth in memory: permitted, powered on, and with no device in range.
#pragma once

#include "platform/BluetoothPlatform.h"
#include "platform/fakes/FakeBLECentral.h"
#include "platform/fakes/FakeClassicBluetooth.h"

#include <atomic>

namespace corvane::test {

class FakeBluetoothRadio final : public BluetoothRadio {
public:
    [[nodiscard]] RadioState state() const override { return m_state; }
    [[nodiscard]] BluetoothAuthorization authorization() const override { return m_authorization; }

    void setState(RadioState state) {
        m_state = state;
        emit stateChanged(state);
    }
    void setAuthorization(BluetoothAuthorization authorization) { m_authorization = authorization; }

private:
    std::atomic<RadioState> m_state = RadioState::poweredOn;
    std::atomic<BluetoothAuthorization> m_authorization = BluetoothAuthorization::allowedAlways;
};

struct FakeBluetooth {
    [[nodiscard]] BluetoothPlatform facilities() { return {radio, central, classic, classic}; }

    FakeBluetoothRadio radio;
    FakeBLECentral central;
    FakeClassicBluetooth classic;
};

}
