/// The faults of an endurance run: at random moments, from a seeded generator so that a run can be repeated, it kills
/// the engine, the Bluetooth agent or cupsd, restarts cupsd as a package upgrade does, pauses a queue and resumes it
/// as the desktop's printer settings do, cancels a job that CUPS is sending as its user would, pulls a printer's cable
/// or takes it out of radio range, or breaks a Bluetooth link. It runs on a thread of its own until it is stopped,
/// and logs each fault as it happens, with the CUPS jobs that were under way.
#pragma once

#include "endurance/Clients.h"
#include "endurance/Floor.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <random>
#include <thread>

namespace corvane::endurance {

class Chaos {
public:
    using Log = std::function<void(const QString&)>;

    Chaos(Floor& floor, CupsWatch& watch, unsigned seed, Log log);
    ~Chaos();
    Q_DISABLE_COPY_MOVE(Chaos)

    /// Lets the fault under way end, with its cable back in, and returns. Idempotent.
    void stop();

    /// How many of each kind were done: "kill engine" → 3.
    [[nodiscard]] QMap<QString, int> counts() const;

    /// Faults that did not take the product's way back: an agent that did not come back.
    [[nodiscard]] QStringList failures() const;

    /// By the job's title, the faults done while CUPS was sending it: "cupsd restarted", "queue paused".
    [[nodiscard]] QMultiMap<QString, QString> underWay() const;

    /// By the job's title, the jobs that it cancelled, with the labels of each that had come out once the printer had
    /// read what the engine had sent it by the cancel.
    [[nodiscard]] QMap<QString, int> cancelled() const;

private:
    void run();
    void strike(int kind);
    void killAgent(const QString& label, const QString& name);
    void pause(Duration duration);
    void count(const QString& kind);
    /// Notes the jobs that CUPS is sending on `queue` (any, when empty) as under way at `fault`, and names them.
    QString noteUnderWay(const QString& fault, const QString& queue = {});
    /// A job that CUPS is sending, as soon as there is one, for some seconds.
    [[nodiscard]] std::optional<CupsWatch::UnderWay> awaitUnderWay();
    void restartCups();
    void pauseQueue();
    void cancelJob();

    Floor& m_floor;
    CupsWatch& m_watch;
    Log m_log;
    std::mt19937 m_random;
    std::atomic<bool> m_isStopping = false;
    mutable std::mutex m_mutex;
    QMap<QString, int> m_counts;
    QStringList m_failures;
    QMultiMap<QString, QString> m_underWay;
    QMap<QString, int> m_cancelled;
    std::thread m_thread;
};

}
