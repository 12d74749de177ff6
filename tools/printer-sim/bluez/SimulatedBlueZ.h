/// Stands in for `bluetoothd`: owns `org.bluez` on the system bus, with one adapter and the printers in its range. It
/// has a thread and a bus connection of its own, so any thread may call it and the code under test may block. It must
/// go before its printers do.
///
/// It keeps the habits of the real one that clients trip over: a device must be discovered before it can be paired,
/// is announced only once, has all its services resolved, and takes its time to disconnect.
#pragma once

#include "printer-sim/bluez/BluetoothModule.h"

#include <QThread>

#include <functional>
#include <future>
#include <memory>

namespace corvane::sim {

class SimulatedPrinter;

namespace bluez {
class Adapter;
}

class SimulatedBlueZ {
public:
    /// Throws when the name cannot be had.
    SimulatedBlueZ();
    ~SimulatedBlueZ();
    Q_DISABLE_COPY_MOVE(SimulatedBlueZ)

    /// Over Low Energy or Classic, as the maker of its module, named by its Bluetooth MAC, decides.
    void add(SimulatedPrinter& printer, const BluetoothModule& module = {});
    void change(const SimulatedPrinter& printer, const std::function<void(BluetoothModule&)>& edit);

    /// Ends the printer's connection, as going out of range does.
    void dropLink(const SimulatedPrinter& printer);

    /// A Classic printer asks to pair of its own accord. The result is whether an agent gave it the PIN.
    [[nodiscard]] std::future<bool> askToPair(const SimulatedPrinter& printer);

    void setPowered(bool isPowered);

    [[nodiscard]] bool isPaired(const SimulatedPrinter& printer) const;
    [[nodiscard]] bool isConnected(const SimulatedPrinter& printer) const;
    [[nodiscard]] bool isDiscovering() const;

private:
    void onOwnThread(const std::function<void()>& action) const;

    QThread m_thread;
    mutable QObject m_context;
    std::unique_ptr<bluez::Adapter> m_adapter;
};

}
