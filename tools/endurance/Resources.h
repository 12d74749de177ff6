/// What the engine and the Bluetooth agent hold, read from /proc every few seconds on a thread of its own, and the
/// judgement of whether it stayed flat. A process that was killed and restarted is a new series, so growth is judged
/// against the warm baseline taken before the first fault.
#pragma once

#include "endurance/Floor.h"

#include <QList>

#include <atomic>
#include <thread>

namespace corvane::endurance {

struct Usage {
    pid_t pid = 0; // 0: not running.
    qint64 rssKilobytes = 0;
    int descriptors = 0;
    int threads = 0;
};

struct Sample {
    Duration at{}; // Since the sampler started.
    QString phase; // "before", "during", "after".
    Usage engine;
    Usage agent;
};

/// Of a running process; nothing when it has gone.
[[nodiscard]] std::optional<Usage> usageOf(pid_t pid);

class ResourceSampler {
public:
    ResourceSampler(Floor& floor, Duration interval);
    ~ResourceSampler();
    Q_DISABLE_COPY_MOVE(ResourceSampler)

    /// Takes a sample at once, and marks the next ones with `phase`.
    void enter(const QString& phase);
    [[nodiscard]] QList<Sample> samples() const;

private:
    void take();

    Floor& m_floor;
    const SteadyTime m_start = std::chrono::steady_clock::now();
    mutable std::mutex m_mutex;
    QString m_phase = "before";
    QList<Sample> m_samples;
    std::atomic<bool> m_isEnding = false;
    std::thread m_thread;
};

/// The table of the series, one line a sample.
[[nodiscard]] QStringList describe(const QList<Sample>& samples);

/// What grew beyond what a busy process may take: each a sentence. Empty when everything stayed flat.
[[nodiscard]] QStringList growth(const QList<Sample>& samples);

}
