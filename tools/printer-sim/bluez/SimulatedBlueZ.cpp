#include "printer-sim/bluez/SimulatedBlueZ.h"

#include "printer-sim/bluez/Adapter.h"
#include "printer-sim/bluez/ClassicDevice.h"

#include <stdexcept>

namespace corvane::sim {

SimulatedBlueZ::SimulatedBlueZ() {
    m_context.moveToThread(&m_thread);
    m_thread.start();
    onOwnThread([this] {
        m_adapter = std::make_unique<bluez::Adapter>();
        if (!m_adapter->objects().takeName())
            m_adapter.reset();
    });
    if (!m_adapter) {
        m_thread.quit();
        m_thread.wait();
        throw std::runtime_error("cannot own org.bluez on the system bus");
    }
}

SimulatedBlueZ::~SimulatedBlueZ() {
    onOwnThread([this] { m_adapter.reset(); });
    m_thread.quit();
    m_thread.wait();
}

void SimulatedBlueZ::onOwnThread(const std::function<void()>& action) const {
    QMetaObject::invokeMethod(&m_context, action, Qt::BlockingQueuedConnection);
}

void SimulatedBlueZ::add(SimulatedPrinter& printer, const BluetoothModule& module) {
    onOwnThread([&] { m_adapter->add(printer, module); });
}

void SimulatedBlueZ::change(const SimulatedPrinter& printer, const std::function<void(BluetoothModule&)>& edit) {
    onOwnThread([&] { edit(m_adapter->deviceOf(printer).module); });
}

void SimulatedBlueZ::dropLink(const SimulatedPrinter& printer) {
    onOwnThread([&] { m_adapter->deviceOf(printer).closeLink(); });
}

std::future<bool> SimulatedBlueZ::askToPair(const SimulatedPrinter& printer) {
    const auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> future = result->get_future();
    onOwnThread([&] {
        dynamic_cast<bluez::ClassicDevice&>(m_adapter->deviceOf(printer))
            .authenticate(m_adapter->anyAgent(),
                          [result](const QString& error) { result->set_value(error.isEmpty()); });
    });
    return future;
}

void SimulatedBlueZ::setPowered(bool isPowered) {
    onOwnThread([&] { m_adapter->setPowered(isPowered); });
}

bool SimulatedBlueZ::isPaired(const SimulatedPrinter& printer) const {
    bool result = false;
    onOwnThread([&] { result = m_adapter->deviceOf(printer).has("Paired"); });
    return result;
}

bool SimulatedBlueZ::isConnected(const SimulatedPrinter& printer) const {
    bool result = false;
    onOwnThread([&] { result = m_adapter->deviceOf(printer).has("Connected"); });
    return result;
}

bool SimulatedBlueZ::isDiscovering() const {
    bool result = false;
    onOwnThread([&] { result = m_adapter->isDiscovering(); });
    return result;
}

}
