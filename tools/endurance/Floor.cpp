/*
 * Sets up a working print shop in one constructor and then lets other threads disturb and observe
 * it. The order of the setup matters: the printers and BlueZ come first, then the files that name
 * the printers, then the agents, and the CUPS queues only once the engine serves every station.
 * Each step is checked with require, and slow ones are polled with eventually, so a constructed
 * floor is ready for jobs. After that the station list no longer changes and is read without a
 * lock, while calls to the agents share one mutex.
 */
#include "endurance/Floor.h"

#include "core/Clock.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "link/EngineStatusFiles.h"
#include "link/EngineURI.h"
#include "link/KnownPrinters.h"
#include "link/LookupSnapshot.h"
#include "queues/LpadminArguments.h"
#include "services/AgentInstallers.h"
#include "test-host/Host.h"

#include <QCoreApplication>

#include <csignal>
#include <stdexcept>

namespace corvane::endurance {

namespace {

using testhost::Host;

// The text completes the sentence "expected that ...", so callers pass a statement of what should
// be true, not a description of the error.
void require(bool holds, const QString& what) {
    if (!holds)
        throw std::runtime_error("expected that " + what.toStdString());
}

// Tries every 100 ms and checks once more after the deadline, so a condition that came true during
// the last sleep still counts, and a patience of zero still gets one check. The deadline is looked
// at only between tries, so a slow condition can make the wait longer than the patience.
bool eventually(Duration patience, const std::function<bool()>& condition) {
    SystemClock clock;
    for (const Deadline deadline(clock, patience); !deadline.hasPassed(); clock.sleepFor(100ms)) {
        if (condition())
            return true;
    }
    return condition();
}

QJsonObject registryEntry(const sim::SimulatedPrinter& printer, const QString& connection) {
    QJsonObject entry{
        {"serialNumber", printer.serial()}, {"model", printer.identity().model}, {"connectionType", connection}};
    // Only a network printer has an address to record; it must stay the same as the one m_lan is
    // made with in the header.
    if (connection == "LAN")
        entry.insert("ipAddress", "10.77.0.2");
    return entry;
}

}

Floor::Floor() {
    m_bluez.emplace();
    // Paired and known to BlueZ, as after the Bluetooth guide has set them up.
    m_bluez->add(m_classic, {.isPaired = true, .isCached = true});
    m_bluez->add(m_lowEnergy, {.isCached = true});
    // The casts give both pointers one type, which the braced list needs. A label of a long job is
    // a little over 8,000 bytes, so at this pace it takes about 0.08 s, and a hundred of them
    // about 8 s.
    for (sim::SimulatedPrinter* printer :
         {static_cast<sim::SimulatedPrinter*>(&m_usb), static_cast<sim::SimulatedPrinter*>(&m_lan)})
        printer->setFaults({.bytesPerSecond = printerBytesPerSecond});
    // The order is part of the contract: Job::station is an index into this list. The pointers to
    // members stay valid because a Floor can be neither copied nor moved.
    m_stations = {{&m_usb, "usb", "Velmora-7731R-USB"},
                  {&m_lan, "lan", "Velmora-7731R-LAN"},
                  {&m_classic, "bt", "Velmora-7731M-BT"},
                  {&m_lowEnergy, "ble", "Velmora-7731HG-BLE"}};

    const Paths paths = Host::local().paths();
    // Only the USB and network printers go into this snapshot; the Bluetooth ones have a store of
    // their own below. Both are written before the agents are installed.
    require(Json::writeFile(LookupSnapshot::path(paths),
                            QJsonArray{registryEntry(m_usb, "USB"), registryEntry(m_lan, "LAN")}),
            "the registry is saved");
    const auto bluetooth = [](const sim::SimulatedPrinter& printer) {
        return KnownBluetooth{printer.serial(), printer.identity().model, printer.identity().bluetoothMac};
    };
    require(KnownBluetoothStore::save(KnownBluetoothStore::path(paths), {bluetooth(m_classic), bluetooth(m_lowEnergy)}),
            "the Bluetooth printers are remembered");

    // As the windowed application does at its start: with no user manager here, each agent gets a supervisor.
    m_agents = std::make_unique<LinuxAgents>(m_tools, paths);
    const QString executable = testhost::program("corvane");
    PrintEngineAgentInstaller::ensureInstalled(*m_agents, executable);
    BLEAgentInstaller::ensureInstalled(*m_agents, executable);
    QStringList wanted;
    for (const Station& station : std::as_const(m_stations))
        wanted.append(station.enginePath());
    QStringList serving;
    // The file is loaded afresh on each try, and keys beyond the wanted ones do no harm. The
    // queues have to wait for this, because CUPS builds each driver from what the engine answers.
    require(eventually(60s,
                       [&] {
                           serving = EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(paths)));
                           return std::ranges::all_of(wanted,
                                                      [&](const QString& key) { return serving.contains(key); });
                       }),
            compose("the engine serves all four printers, not only {} ({})", serving.join(", "),
                    m_agents->status(AgentLabel::printEngine).describe()));
    for (const Station& station : std::as_const(m_stations))
        makeQueue(station);
    // cupsd writes its queues to disk a while after it has made them: one killed before then forgets them.
    for (const Station& station : std::as_const(m_stations)) {
        // With -x the whole line has to match, so a queue whose name merely begins with this one
        // does not count; -q leaves only the exit status to judge by.
        const QStringList isSaved{"grep", "-qx", compose("<Printer {}>", station.queue), "/etc/cups/printers.conf"};
        require(eventually(90s, [&] { return Host::local().runAsRoot(isSaved).succeeded(); }),
                station.queue + " is saved by cupsd");
    }
}

// The agents are unloaded here, while the simulated printers and BlueZ still exist, since members
// are destroyed only after this body has run.
Floor::~Floor() {
    const std::scoped_lock lock(m_agentsMutex);
    for (const char* label : {AgentLabel::printEngine, AgentLabel::bluetooth})
        m_agents->unload(label);
}

QList<const sim::SimulatedPrinter*> Floor::printers() const {
    QList<const sim::SimulatedPrinter*> all;
    for (const Station& station : m_stations)
        all.append(station.printer);
    return all;
}

// The URI is built from the same serial and transport as Station::enginePath, so a job sent
// through CUPS and one sent straight to the engine reach the same printer.
void Floor::makeQueue(const Station& station) {
    const QString uri = EngineURI{station.printer->serial(), station.transport}.localURI();
    const Host& host = Host::local();
    require(host.run(QStringList{"lpadmin"} + engineQueueArguments({.name = station.queue, .uri = uri})).succeeded(),
            "lpadmin makes " + station.queue);
    // CUPS builds the driver from the engine's answer some time after lpadmin has returned.
    require(eventually(60s,
                       [&] {
                           // lpoptions -l lists the options of the queue's driver, so PageSize
                           // among them shows that the driver is there.
                           return host.run({"lpoptions", "-p", station.queue, "-l"}).text().contains("PageSize");
                       }),
            station.queue + " gets its driver");
}

// The lock is needed because the resource sampler asks from its own thread while others do the
// same. Nothing is returned when the supervisor has no process id or its text is not a number.
std::optional<pid_t> Floor::pidOf(const QString& agentLabel) {
    const std::scoped_lock lock(m_agentsMutex);
    const AgentStatus status = m_agents->status(agentLabel);
    const auto pid = status.pid ? parseNumber(*status.pid) : std::nullopt;
    return pid ? std::optional<pid_t>(pid_t(*pid)) : std::nullopt;
}

// Pass the process id read before the agent was killed. Having no id and still having the old one
// both count as not yet restarted: with 812 as the old one, the answers 812, nothing, 905 end the
// wait at 905. The time runs from this call in steps of about 100 ms, and the mutex is free
// between tries.
std::optional<Duration> Floor::awaitRestart(const QString& agentLabel, pid_t old) {
    const SteadyTime start = std::chrono::steady_clock::now();
    if (!eventually(60s, [&] {
            const auto pid = pidOf(agentLabel);
            return pid && *pid != old;
        }))
        return std::nullopt;
    return std::chrono::steady_clock::now() - start;
}

// A file that cannot be read is treated as empty text. Trimming removes the line end before the
// number is parsed.
std::optional<pid_t> Floor::cupsPid() const {
    const auto pid = parseNumber(QString(Files::read("/run/cups.service").value_or("")).trimmed());
    return pid ? std::optional<pid_t>(pid_t(*pid)) : std::nullopt;
}

Duration Floor::killAndRestartCups() {
    const Host& host = Host::local();
    const SteadyTime start = std::chrono::steady_clock::now();
    // With its filters and backends, as a service manager ends a unit whose main process died. A backend left alive
    // would go on delivering a job that the next cupsd, which has not saved that job's state, starts again.
    if (const auto pid = cupsPid()) {
        const QString number = QString::number(*pid);
        // The shell fills in the list of children before kill runs, while their parent still
        // lives; once it is dead they get another parent and --ppid would not find them. With
        // cupsd as 412 and two children this becomes "kill -KILL 412 530 531"; without children
        // only 412 is left.
        host.runAsRoot({"sh", "-c", "kill -KILL " + number + " $(ps -o pid= --ppid " + number + ")"});
    }
    host.stopService(testhost::Service::cups); // Only tidies the socket that the dead one left.
    host.startService(testhost::Service::cups);
    return std::chrono::steady_clock::now() - start;
}

Duration Floor::restartCups() {
    const Host& host = Host::local();
    const SteadyTime start = std::chrono::steady_clock::now();
    host.stopService(testhost::Service::cups);
    host.startService(testhost::Service::cups);
    return std::chrono::steady_clock::now() - start;
}

// Counts labels, not occurrences: contains asks for an entry equal to the whole text, and a label
// that carries it twice still adds one. All printers are searched, so a label that came out on the
// wrong one counts too.
int Floor::labelsWith(const QString& text) const {
    int count = 0;
    for (const Station& station : m_stations) {
        for (const sim::Label& label : station.printer->labels())
            count += label.texts.contains(text);
    }
    return count;
}

// The printer is recognised by its address, so the station must come from stations() of this
// floor. Whatever is neither the USB nor the network printer is taken to be a Bluetooth one.
void Floor::disconnect(const Station& station, bool isDisconnected) {
    if (station.printer == &m_usb)
        isDisconnected ? m_usb.usb.unplug() : m_usb.usb.plugIn();
    else if (station.printer == &m_lan)
        isDisconnected ? m_lan.lan.unplug() : m_lan.lan.plugIn();
    else
        m_bluez->change(*station.printer, [&](sim::BluetoothModule& module) { module.isInRange = !isDisconnected; });
}

// For Bluetooth stations only; the transport is not checked here.
void Floor::dropLink(const Station& station) {
    m_bluez->dropLink(*station.printer);
}

}
