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
    [[nodiscard]] BluetoothBlock block() const override { return m_block; }

    // The new state is stored before the signal goes out, so a slot that calls state() already
    // sees it.
    void setState(RadioState state) {
        m_state = state;
        emit stateChanged(state);
    }
    // Unlike setState this emits nothing, so the change shows only when asked for. Leaving out
    // block resets it to none.
    void setAuthorization(BluetoothAuthorization authorization, BluetoothBlock block = BluetoothBlock::none) {
        m_authorization = authorization;
        m_block = block;
    }

private:
    std::atomic<RadioState> m_state = RadioState::poweredOn;
    std::atomic<BluetoothAuthorization> m_authorization = BluetoothAuthorization::allowedAlways;
    std::atomic<BluetoothBlock> m_block = BluetoothBlock::none;
};

struct FakeBluetooth {
    // The one classic object fills both of the last places, so that a connection opened through it
    // decides whether its serial port can be opened.
    [[nodiscard]] BluetoothPlatform facilities() { return {radio, central, classic, classic}; }

    FakeBluetoothRadio radio;
    FakeBLECentral central;
    FakeClassicBluetooth classic;
};

}
