#include "endurance/Chaos.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "platform/BackgroundAgents.h"

#include <csignal>

namespace corvane::endurance {

namespace {

enum Kind { killEngineKind, killAgentKind, killCupsKind, unplugKind, dropLinkKind, kindCount };

QString seconds(Duration duration) {
    return fixedDecimals(toSeconds(duration), 1) + " s";
}

}

Chaos::Chaos(Floor& floor, unsigned seed, Log log) : m_floor(floor), m_log(std::move(log)), m_random(seed) {
    m_thread = std::thread([this] { run(); });
}

Chaos::~Chaos() {
    stop();
}

void Chaos::stop() {
    m_isStopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

QMap<QString, int> Chaos::counts() const {
    const std::scoped_lock lock(m_mutex);
    return m_counts;
}

QStringList Chaos::failures() const {
    const std::scoped_lock lock(m_mutex);
    return m_failures;
}

void Chaos::pause(Duration duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (!m_isStopping && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
}

void Chaos::run() {
    pause(3s);
    while (!m_isStopping) {
        strike(std::uniform_int_distribution<int>(0, kindCount - 1)(m_random));
        pause(std::chrono::milliseconds(std::uniform_int_distribution<int>(2000, 7000)(m_random)));
    }
}

void Chaos::killAgent(const QString& label, const QString& name) {
    const auto pid = m_floor.pidOf(label);
    if (!pid) {
        m_log(compose("the {} was not running: no kill", name));
        return;
    }
    ::kill(*pid, SIGKILL);
    const auto back = m_floor.awaitRestart(label, *pid);
    m_log(back ? compose("killed the {} (pid {}); its supervisor had it back in {}", name, *pid, seconds(*back))
               : compose("killed the {} (pid {}); it did not come back", name, *pid));
    const std::scoped_lock lock(m_mutex);
    ++m_counts["kill " + name];
    if (!back)
        m_failures.append(compose("the {} did not come back after a kill", name));
}

void Chaos::strike(int kind) {
    const QList<Station>& stations = m_floor.stations();
    switch (kind) {
    case killEngineKind: return killAgent(AgentLabel::printEngine, "engine");
    case killAgentKind: return killAgent(AgentLabel::bluetooth, "Bluetooth agent");
    case killCupsKind: {
        const Duration took = m_floor.killAndRestartCups();
        m_log(compose("killed cupsd; it was started again in {}", seconds(took)));
        const std::scoped_lock lock(m_mutex);
        ++m_counts["kill cupsd"];
        return;
    }
    case unplugKind: {
        const Station& station = stations[std::uniform_int_distribution<int>(0, int(stations.size()) - 1)(m_random)];
        const Duration away = std::chrono::milliseconds(std::uniform_int_distribution<int>(1000, 6000)(m_random));
        const bool isRadio = station.transport == "bt" || station.transport == "ble";
        m_log(compose("{} {} ({})", isRadio ? "out of range:" : "unplugged", station.transport,
                      station.printer->serial()));
        m_floor.disconnect(station, true);
        std::this_thread::sleep_for(away); // Even when stopping: the printer comes back before the run ends.
        m_floor.disconnect(station, false);
        m_log(compose("{} {} again after {}", isRadio ? "in range:" : "plugged in", station.transport, seconds(away)));
        const std::scoped_lock lock(m_mutex);
        ++m_counts[isRadio ? "out of range " + station.transport : "unplug " + station.transport];
        return;
    }
    case dropLinkKind: {
        const Station& station = stations[2 + std::uniform_int_distribution<int>(0, 1)(m_random)];
        m_floor.dropLink(station);
        m_log(compose("broke the {} link ({})", station.transport, station.printer->serial()));
        const std::scoped_lock lock(m_mutex);
        ++m_counts["drop link " + station.transport];
        return;
    }
    default: return;
    }
}

}
