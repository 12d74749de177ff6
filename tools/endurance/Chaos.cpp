/*
 * A worker thread, started by the constructor, waits three seconds and then alternates one
 * randomly drawn fault with a random pause of 2 to 7 seconds until it is stopped. The faults on
 * cupsd, the agents and the queues first note which jobs the watch reports as being sent, then
 * act, log and count. The random generator is touched by the worker alone and needs no lock; the
 * result maps and lists are read from other threads, so they are written and copied under
 * `m_mutex`.
 */
#include "endurance/Chaos.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "platform/BackgroundAgents.h"
#include "test-host/Host.h"

#include <csignal>

namespace corvane::endurance {

namespace {

// `run` draws from 0 to `kindCount` - 1, now 0 to 7, so `kindCount` must stay last and each new
// kind needs its case in `strike`. Adding or moving a kind changes which faults a given seed
// produces.
enum Kind {
    killEngineKind,
    killAgentKind,
    killCupsKind,
    restartCupsKind,
    pauseQueueKind,
    cancelKind,
    unplugKind,
    dropLinkKind,
    kindCount
};

QString seconds(Duration duration) {
    return fixedDecimals(toSeconds(duration), 1) + " s";
}

}

Chaos::Chaos(Floor& floor, CupsWatch& watch, unsigned seed, Log log)
    : m_floor(floor), m_watch(watch), m_log(std::move(log)), m_random(seed) {
    // Started in the body, when the members that `run` uses at once are already initialised.
    m_thread = std::thread([this] { run(); });
}

Chaos::~Chaos() {
    stop();
}

// Sets the flag before joining, or the join would wait for a loop that has no reason to end. A
// second call, such as the destructor's after an explicit stop, finds nothing to join.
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

QMultiMap<QString, QString> Chaos::underWay() const {
    const std::scoped_lock lock(m_mutex);
    return m_underWay;
}

QMap<QString, int> Chaos::cancelled() const {
    const std::scoped_lock lock(m_mutex);
    return m_cancelled;
}

void Chaos::count(const QString& kind) {
    const std::scoped_lock lock(m_mutex);
    ++m_counts[kind];
}

// Must be called before the fault is done: afterwards the watch may no longer list the jobs that
// it hit.
QString Chaos::noteUnderWay(const QString& fault, const QString& queue) {
    QStringList titles;
    for (const CupsWatch::UnderWay& job : m_watch.underWay()) {
        if (queue.isEmpty() || job.queue == queue)
            titles.append(job.title);
    }
    // Taken only after the watch has been asked, so this lock is not held while waiting for the
    // watch's own.
    const std::scoped_lock lock(m_mutex);
    // A multimap, so a job that was under way at two faults keeps both of them under its title.
    for (const QString& title : std::as_const(titles))
        m_underWay.insert(title, fault);
    return titles.isEmpty() ? "no CUPS job under way" : "under way: " + titles.join(", ");
}

// Looks up to 40 times, 100 ms apart, so it gives up after about four seconds, or at the next look
// once stopping. Callers must cope with getting nothing.
std::optional<CupsWatch::UnderWay> Chaos::awaitUnderWay() {
    for (int look = 0; look < 40 && !m_isStopping; ++look) {
        const QList<CupsWatch::UnderWay> underWay = m_watch.underWay();
        // The draw needs a list that is not empty: three jobs give an index from 0 to 2, none
        // would give an upper bound of -1.
        if (!underWay.isEmpty())
            return underWay[std::uniform_int_distribution<int>(0, int(underWay.size()) - 1)(m_random)];
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

void Chaos::restartCups() {
    std::ignore = awaitUnderWay(); // An upgrade comes when it comes; this one while a job goes, where one soon does.
    const QString underWay = noteUnderWay("cupsd was restarted");
    const Duration took = m_floor.restartCups();
    m_log(compose("restarted cupsd (stop, start) in {}; {}", seconds(took), underWay));
    count("restart cupsd");
}

void Chaos::pauseQueue() {
    // The queue of a job under way, as a user pauses the queue that seems stuck; else any.
    const QList<Station>& stations = m_floor.stations();
    const auto job = awaitUnderWay();
    const QString queue =
        job ? job->queue : stations[std::uniform_int_distribution<int>(0, int(stations.size()) - 1)(m_random)].queue;
    const Duration paused = std::chrono::milliseconds(std::uniform_int_distribution<int>(500, 4000)(m_random));
    const testhost::Host& host = testhost::Host::local();
    // Marked before the queue is disabled and unmarked only after it is enabled. In any other
    // order the watch could find it disabled without a mark, take it for one that CUPS had stopped
    // and resume it early.
    m_watch.setPausedByUser(queue, true);
    const QString underWay = noteUnderWay("its queue was paused", queue);
    host.run({"cupsdisable", queue});
    std::this_thread::sleep_for(paused); // Even when stopping: the queue is resumed before the run ends.
    host.run({"cupsenable", queue});
    m_watch.setPausedByUser(queue, false);
    m_log(compose("paused {} and resumed it after {}; {}", queue, seconds(paused), underWay));
    count("pause queue");
}

void Chaos::cancelJob() {
    const auto job = awaitUnderWay(); // One that looks slow.
    if (!job) {
        m_log("no CUPS job under way to cancel");
        return;
    }
    const ProcessResult result = testhost::Host::local().run({"cancel", QString::number(job->id)});
    // What had gone to the printer by then: the engine notices the cancel within a second, and what it had written
    // until then may still sit in its socket's send buffer and in the printer's receive buffer (16 KB and 64 KB, each
    // doubled by the kernel), which the printer reads at its pace.
    constexpr qsizetype inBuffers = 2 * (16 + 64) * 1024;
    // The buffers hold 163840 bytes. At 65536 bytes per second, for instance, reading them takes
    // 2500 ms, so the wait would be 3.5 s. Multiplying by 1000 before the division keeps the
    // milliseconds.
    std::this_thread::sleep_for(1s + std::chrono::milliseconds(1000 * inBuffers / printerBytesPerSecond));
    const int labels = m_floor.labelsWith(job->title);
    m_log(compose("cancelled {} (CUPS job {} on {}): {}, {} label(s) out once what it had sent was read", job->title,
                  job->id, job->queue, result.succeeded() ? "done" : result.text().trimmed(), labels));
    // A refused cancel is logged but neither counted nor recorded, as the job may go on to print
    // in full.
    if (!result.succeeded())
        return;
    // Comes before the lock below, because `count` takes the same mutex, which is not recursive.
    count("cancel job");
    const std::scoped_lock lock(m_mutex);
    m_cancelled.insert(job->title, labels);
}

// Sleeps in slices of 50 ms so that a stop is noticed soon, even in a pause of seven seconds.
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

// An agent that is not running is left alone, and this counts neither as a kill nor as a failure.
void Chaos::killAgent(const QString& label, const QString& name) {
    const auto pid = m_floor.pidOf(label);
    if (!pid) {
        m_log(compose("the {} was not running: no kill", name));
        return;
    }
    const QString underWay = noteUnderWay(compose("the {} was killed", name));
    ::kill(*pid, SIGKILL);
    const auto back = m_floor.awaitRestart(label, *pid);
    m_log(back ? compose("killed the {} (pid {}); its supervisor had it back in {}; {}", name, *pid, seconds(*back),
                         underWay)
               : compose("killed the {} (pid {}); it did not come back", name, *pid));
    // Held for both the count and the failure, hence the direct increment instead of `count`. A
    // kill is counted even when the agent stays away.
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
        const QString underWay = noteUnderWay("cupsd was killed");
        const Duration took = m_floor.killAndRestartCups();
        m_log(compose("killed cupsd; it was started again in {}; {}", seconds(took), underWay));
        return count("kill cupsd");
    }
    case restartCupsKind: return restartCups();
    case pauseQueueKind: return pauseQueue();
    case cancelKind: return cancelJob();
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
        // Locked only after the sleep, so that readers of the results are not held up for as long
        // as the printer is away.
        const std::scoped_lock lock(m_mutex);
        ++m_counts[isRadio ? "out of range " + station.transport : "unplug " + station.transport];
        return;
    }
    case dropLinkKind: {
        // Draws station 2 or 3, so the floor must list at least four stations, with those whose
        // link is to be broken at these two places.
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
