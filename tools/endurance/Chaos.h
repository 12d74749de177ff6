/// The faults of an endurance run: at random moments, from a seeded generator so that a run can be repeated, it kills
/// the engine, the Bluetooth agent or cupsd, pulls a printer's cable or takes it out of radio range, or breaks a
/// Bluetooth link. It runs on a thread of its own until it is stopped, and logs each fault as it happens.
#pragma once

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

    Chaos(Floor& floor, unsigned seed, Log log);
    ~Chaos();
    Q_DISABLE_COPY_MOVE(Chaos)

    /// Lets the fault under way end, with its cable back in, and returns. Idempotent.
    void stop();

    /// How many of each kind were done: "kill engine" → 3.
    [[nodiscard]] QMap<QString, int> counts() const;

    /// Faults that did not take the product's way back: an agent that did not come back.
    [[nodiscard]] QStringList failures() const;

private:
    void run();
    void strike(int kind);
    void killAgent(const QString& label, const QString& name);
    void pause(Duration duration);

    Floor& m_floor;
    Log m_log;
    std::mt19937 m_random;
    std::atomic<bool> m_isStopping = false;
    mutable std::mutex m_mutex;
    QMap<QString, int> m_counts;
    QStringList m_failures;
    std::thread m_thread;
};

}
