/// The shop floor of an endurance run: four simulated printers, one on each transport, the simulated BlueZ, the two
/// supervised agents as the windowed application installs them, and a CUPS queue for each printer. The run's main
/// thread makes it; clients and the chaos thread then use it from their own threads.
#pragma once

#include "platform/linux/LinuxAgents.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"

#include <QList>

#include <optional>

namespace corvane::endurance {

/// The pace at which the USB and network printers take bytes, as a printer does, so that a long job is under way for
/// a while.
inline constexpr qsizetype printerBytesPerSecond = 100'000;

/// One printer as the clients see it: a queue in CUPS and a path at the engine.
struct Station {
    sim::SimulatedPrinter* printer = nullptr;
    QString transport; // The engine's key: "usb", "lan", "bt", "ble".
    QString queue;     // The CUPS queue's name.

    /// "<serial>/<transport>", as `IppRequest` takes it.
    [[nodiscard]] QString enginePath() const { return printer->serial() + u'/' + transport; }
};

class Floor {
public:
    /// Throws when something cannot be set up.
    Floor();
    ~Floor();
    Q_DISABLE_COPY_MOVE(Floor)

    [[nodiscard]] const QList<Station>& stations() const { return m_stations; }
    [[nodiscard]] QList<const sim::SimulatedPrinter*> printers() const;

    /// The agent's process id now, as its supervisor records it.
    [[nodiscard]] std::optional<pid_t> pidOf(const QString& agentLabel);
    [[nodiscard]] std::optional<pid_t> cupsPid() const;

    /// Waits until the agent runs again under another process id than `old`; the time it took, or nothing.
    [[nodiscard]] std::optional<Duration> awaitRestart(const QString& agentLabel, pid_t old);

    /// SIGKILL, then a start as the test host's own service manager does it.
    [[nodiscard]] Duration killAndRestartCups();
    /// A stop and a start, as a package upgrade does: cupsd ends its backends, keeps their jobs and sends them again.
    [[nodiscard]] Duration restartCups();

    /// How many labels have come out, on any printer, with this text.
    [[nodiscard]] int labelsWith(const QString& text) const;

    /// The printer is out of reach: its cable is pulled, or it has left the radio's range.
    void disconnect(const Station& station, bool isDisconnected);

    /// Ends a Bluetooth printer's link as walking out of range does, at once.
    void dropLink(const Station& station);

private:
    void makeQueue(const Station& station);

    sim::UsbPrinter m_usb{sim::Identity::usbOnly()};
    sim::NetworkPrinter m_lan{"10.77.0.2", sim::Identity::ethernet()};
    sim::SimulatedPrinter m_classic{sim::Identity::bluetoothClassic()};
    sim::SimulatedPrinter m_lowEnergy{sim::Identity::bluetoothLE()};
    std::optional<sim::SimulatedBlueZ> m_bluez; // Goes before its printers.
    SystemProcessRunner m_tools;
    std::unique_ptr<LinuxAgents> m_agents;
    std::mutex m_agentsMutex;
    QList<Station> m_stations;
};

}
