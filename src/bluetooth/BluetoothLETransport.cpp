/*
 * Holds the running request's BLEOperation in a member, so that a request arriving while it is set
 * fails at once instead of queueing.
 */
#include "bluetooth/BluetoothLETransport.h"

#include "bluetooth/BLEOperation.h"

namespace corvane {

BluetoothLETransport::BluetoothLETransport(Clock& clock, BluetoothRadio& radio, BLECentral& central)
    : m_clock(clock), m_radio(radio), m_central(central) {}

// Defined here, where BLEOperation is complete; the header only declares it, and unique_ptr needs
// the whole type to delete it.
BluetoothLETransport::~BluetoothLETransport() = default;

QCoro::Task<Outcome> BluetoothLETransport::send(BluetoothRequest request) {
    if (m_operation)
        co_return Outcome::failure("BLE transport busy.");
    m_operation = std::make_unique<BLEOperation>(
        BLEOperation::Surroundings{m_clock, m_radio, m_central, m_idCache, diagLog}, std::move(request));
    const Outcome outcome = co_await m_operation->run();
    m_operation.reset();
    co_return outcome;
}

void BluetoothLETransport::invalidateIdentityCache() {
    m_idCache.clear();
}

}
