/// The engine's jobs: those under way and the latest that have ended. Main thread.
#pragma once

#include "core/Clock.h"
#include "label/LabelSize.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace corvane {

/// What a client asked for when it made a job.
struct JobTicket {
    QString name;
    QString user;
    int copies = 1;
    std::optional<MediaSize> media;
};

struct Job {
    /// In the order in which a job passes through them. It can be cancelled until it is `sending`, and then stopped
    /// between two labels.
    enum class Stage { parked, waiting, rendering, sending, completed, cancelled, aborted };

    [[nodiscard]] bool hasEnded() const { return stage >= Stage::completed; }

    int id = 0;
    QString queueKey; // "<serial>/<transport>"
    JobTicket ticket;
    bool isLocal = false;
    QHostAddress sender; // What another computer may learn of the job depends on whether it sent it.

    Stage stage = Stage::parked;
    QString message;
    int labelsPrinted = 0;
    bool mayHavePrinted = false; // Ended when its send broke off: some of its labels may have come out.
    QString heldAs;              // Its id in `HeldJobs` while it is kept on disk.
    SteadyTime createdAt;
    std::optional<SteadyTime> startedAt;
    std::optional<SteadyTime> endedAt;
    std::stop_source cancellation;
    // Once it is being sent: its send ends after the label under way. CUPS has taken it back, or its user cancelled it.
    std::stop_source stopBetweenLabels;
    qsizetype piecesDone = 0; // Of its rendered data, those that the printer has whole: a stopped send's, or before.
    bool isMovedAway = false; // This computer's CUPS moved it to a queue of another printer while it was sent.
};

class JobHistory {
public:
    /// Of all computers together; other computers' make room before this computer's.
    static constexpr qsizetype maxEnded = 500;
    /// Jobs that wait for their documents: of each computer, this one among them, and of all others together. A client
    /// sends a job's document as soon as it has made it, so a computer needs few; one that has more waiting is told to
    /// try again, and takes none of another's places.
    static constexpr qsizetype maxParkedPerComputer = 100;
    static constexpr qsizetype maxParkedOfOthers = 300;

    /// How long a job may wait for its document.
    static constexpr Duration parkingTime = 300s;

    explicit JobHistory(const Clock& clock) : m_clock(clock) {}

    /// A new job, parked.
    [[nodiscard]] std::shared_ptr<Job> add(const QString& queueKey, JobTicket ticket, const QHostAddress& sender);

    /// Whether the sender's computer may have one more parked job. A job once made is kept until its document comes
    /// or its time runs out, since its client has been told that it exists.
    [[nodiscard]] bool mayPark(const QHostAddress& sender);

    [[nodiscard]] std::shared_ptr<Job> find(const QString& queueKey, int id);

    /// Oldest first.
    [[nodiscard]] QList<std::shared_ptr<Job>> jobs(const QString& queueKey);

    /// A job ends once: later calls change nothing.
    void end(Job& job, Job::Stage stage, const QString& message);

    /// Removes a job as if it had never been accepted.
    void forget(const Job& job);

private:
    void prune();

    const Clock& m_clock;
    QList<std::shared_ptr<Job>> m_jobs;
    int m_lastID = 0;
};

}
