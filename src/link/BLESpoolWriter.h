/// Hands a job to the Bluetooth spool and waits for its result. Blocks, so call it on a worker; usable from any
/// thread. It needs no `Runtime`, so that the CUPS backend can use it too.
#pragma once

#include "core/Clock.h"
#include "link/BLESpoolJob.h"

#include <stop_token>

namespace corvane {

/// How long a writer waits, counted from the moment its job is in the spool.
struct SpoolWait {
    /// A job that no consumer has taken by then is withdrawn.
    Duration forClaim;
    /// For the answer to a job that a consumer has taken. It may still print after that.
    Duration forAnswer;
    /// For a writer that must answer sooner than the spool may take its job: while a consumer is sending other jobs
    /// at `forClaim`, the job keeps its place behind them, and at `forAnswer` it is left to print in its turn.
    bool keepsPlaceInLine = false;
};

/// How a wait for the spool ended.
struct SpoolResult {
    enum class End {
        answered,     // `answer` is the consumer's, or why the job could not be put in the spool.
        withdrawn,    // No consumer took the job, so nothing of it was sent.
        stillSending, // A consumer has the job, or it waits its turn behind others, and is not answered: it may print.
    };

    End end = End::answered;
    Outcome answer;
    bool spoolWasBusy = false; // When withdrawn: a consumer was sending another job at the time.
};

namespace BLESpoolFiles {

/// Whether a consumer that is alive has claimed a job in `folder`: it holds the lock on the claimed file.
[[nodiscard]] bool hasLiveClaim(const QString& folder);

}

class BLESpoolWriter {
public:
    static constexpr Duration usualTimeout = 180s;
    /// How much longer than the usual time the answer to a claimed job is awaited: time for the last attempt of a
    /// consumer that took the job just before the usual time was up, or for its retries, which stop within 150 s of
    /// the job's writing.
    static constexpr Duration claimedJobAllowance = 150s;
    static constexpr SpoolWait usualWait{usualTimeout, usualTimeout + claimedJobAllowance};
    /// A job that has waited longer than this has no writer left waiting for its claim: consumers drop it unsent.
    static constexpr Duration abandonedAfter = usualTimeout + 30s;

    BLESpoolWriter(QString folder, Clock& clock) : m_folder(std::move(folder)), m_clock(clock) {}

    /// As the engine writes a job: under a fresh "engine-" id, with the MAC as "aa-bb-cc-dd-ee-ff". A job that
    /// could not be written is answered failed.
    [[nodiscard]] SpoolResult submit(const QString& mac, const QString& model, const QByteArray& payload,
                                     SpoolWait wait = usualWait, const std::stop_token& stop = {}) const;

    /// The two halves of `submit`, for a writer with ids and texts of its own.
    [[nodiscard]] bool post(const QString& id, const BLESpoolJob& job) const;
    /// When `stop` is requested, a job that no consumer has taken is withdrawn at once, and the wait for one that a
    /// consumer has ends.
    [[nodiscard]] SpoolResult awaitResult(const QString& id, SpoolWait wait, const std::stop_token& stop) const;

private:
    /// Whether the job was still waiting, so that no consumer can take it now.
    [[nodiscard]] bool withdraw(const QString& id) const;

    QString m_folder;
    Clock& m_clock;
};

}
