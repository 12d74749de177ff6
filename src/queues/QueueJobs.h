/// The jobs that CUPS holds and has not ended, as its long listing of jobs tells them, for whoever must know whether
/// CUPS may start one on a queue. Pure; any thread.
#pragma once

#include <QList>
#include <QString>

namespace corvane::QueueJobs {

struct Job {
    QString id;     // Such as "Shipping-12".
    int number = 0; // CUPS numbers its jobs in the order they came, over all its queues.
    QString queue;
    bool isHeld = false;    // Until someone releases it, or its hold time comes.
    bool isStopped = false; // Its filters failed: CUPS keeps it, and never starts it again by itself.

    bool operator==(const Job&) const = default;
};

using Jobs = QList<Job>;

/// From the output of `lpstat -l -o`, for any number of queues.
[[nodiscard]] Jobs parse(const QString& lpstatLO);

/// Those of `queue`; CUPS may change the letter case of a queue's name.
[[nodiscard]] Jobs of(const Jobs& jobs, const QString& queue);

/// Whether one of `queue` is under way, or waits for nothing but its turn: CUPS starts it as soon as the queue is
/// free. One that CUPS stopped does not count.
[[nodiscard]] bool mayStart(const Jobs& jobs, const QString& queue);

/// The highest number among them, or 0: a job with a higher one came later.
[[nodiscard]] int lastNumber(const Jobs& jobs);

}
