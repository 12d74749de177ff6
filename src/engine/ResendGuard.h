/// Remembers the CUPS jobs whose send through the engine broke off, so that the same CUPS job sent again is not
/// printed a second time: its first labels may have come out. CUPS sends it again whole under a queue's `retry-job`
/// policy, when the user resumes a queue that `stop-printer` stopped on it, and when the user restarts it by hand; the
/// request cannot tell these apart. It remembers too the jobs that CUPS took back while the engine printed them all
/// (a restart of cupsd, a paused queue, a job moved to another queue), which CUPS sends again whole as well, and those
/// stopped between two labels. Such a queue keeps the job for as long as nobody resumes it, across a restart of either
/// computer, so the guard keeps its memory in the engine's state folder, in room taken at the engine's start: a disk
/// that fills later must not cost the memory of the job that broke off then. It knows a job by what the job carries,
/// never by the address that it came from: a computer reaches the engine over IPv4 and IPv6, and from each of its
/// addresses. The IPP service owns one; any thread.
#pragma once

#include "core/Clock.h"
#include "core/ReservedStore.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

namespace corvane {

class ResendGuard {
public:
    /// A stopped queue holds its job until someone looks at it, which may be after a long weekend or a week of
    /// holiday; a job that CUPS still has after that has long been printed anew by hand. Refusing a job too late costs
    /// only that advice; sending it again whole costs a label twice.
    static constexpr Duration memory = std::chrono::days(7);
    /// Many more jobs than break off in that time; beyond it the oldest that printed is forgotten first, and then the
    /// oldest. It bounds the file too.
    static constexpr std::size_t capacity = 1000;

    /// One CUPS job for one of our printers, by what its every try carries. CUPS's ipp backend names the job after
    /// its own number for it and its title ("12 - Parcel"), and sends its user; its `job-uuid` only where it gives
    /// one. Not the document: CUPS's filters make it anew at each try, with bytes that differ.
    struct Key {
        // The engine's printer, by its serial: the job sent again over another of its transports, as a queue that
        // names none is when the first is gone, prints its labels a second time too.
        QString printer;
        // This computer's CUPS and another's count their jobs apart. Two other computers' jobs of the same number,
        // title and user stay alike: the one sent after the other broke off is refused too.
        bool fromThisComputer = false;
        QString jobName;
        QString user;
        QString uuid;
        // When this computer's CUPS made the job, as it says: a job of the same number, title and user that it makes
        // after it counts its jobs anew (a reinstall, a spool that is not kept) is another. Zero where unknown.
        qint64 createdAt = 0;
        // A digest of the document, where nothing else tells the job sent again from another computer's job of the
        // same number, title and user. Not part of the fingerprint: a send that broke off is refused whatever the
        // document, which CUPS's filters may make anew; but a job is answered as printed, or only its rest printed,
        // only when it is the same document.
        QByteArray document;
        // When this computer's CUPS last showed the job ended, as it says; zero where it never did or nobody knows. Not
        // part of the fingerprint: it changes between the tries of one job.
        qint64 shownEndedAt = 0;
    };

    /// How the job's earlier send ended.
    enum class Ending {
        brokenOff, // Some of its labels may have come out, or all.
        printed,   // All of its labels came out, and CUPS may not have heard so.
        stopped,   // Stopped between two labels: the first pieces came out whole, and the rest may go.
    };

    /// Reads what an engine before this one remembered in `folder`, and takes the room for all that it may remember.
    /// Blocks.
    ResendGuard(const Clock& clock, const QString& folder);

    /// After a send of this job broke off. Blocks: the memory is on disk before the client hears of it.
    void rememberBrokenOff(const Key& key) { remember(key, Ending::brokenOff); }

    /// After all of this job went to the printer, where CUPS may send it again. Blocks, as above.
    void rememberPrinted(const Key& key) { remember(key, Ending::printed); }

    /// After its send was stopped once the printer had this many of its pieces. Blocks, as above.
    void rememberStopped(const Key& key, qsizetype piecesSent) { remember(key, Ending::stopped, piecesSent); }

    /// How a send of this job ended less than `memory` ago, if one did. A send that broke off after one that printed,
    /// or the other way round, is the one that counts.
    [[nodiscard]] std::optional<Ending> endingOf(const Key& key) const;

    /// Whether what it remembers is on disk and the room for more is held. When not, a job that broke off may print
    /// again after the engine restarts, and the user should hear of it.
    [[nodiscard]] bool isKeptOnDisk() const { return m_isKeptOnDisk; }
    /// The same, trying again first when it was not, since room may have been freed. Blocks.
    [[nodiscard]] bool keepOnDisk();

    /// Whether a send of this job broke off less than `memory` ago.
    [[nodiscard]] bool isResend(const Key& key) const { return endingOf(key) == Ending::brokenOff; }

    /// Of a job whose send was stopped: how many of its pieces the printer had. Zero for any other.
    [[nodiscard]] qsizetype piecesSentOf(const Key& key) const;

    /// What is kept of a job: a digest, since its title and its user are the client's business.
    [[nodiscard]] static QByteArray fingerprint(const Key& key);

private:
    struct Entry {
        QByteArray job;      // Its fingerprint.
        WallTime brokeOffAt; // Or, for one that printed, when it did.
        Ending ending = Ending::brokenOff;
        qsizetype piecesSent = 0;
        QByteArray document; // The key's, for a job that printed or stopped; empty where the key alone tells.
    };

    void remember(const Key& key, Ending ending, qsizetype piecesSent = 0);
    void keepWithinCapacity();                             // Under `m_mutex`.
    [[nodiscard]] const Entry* find(const Key& key) const; // Under `m_mutex`.
    /// Its ending, as far as it is known to be this job's: one that printed or stopped of a job that may be another's
    /// only counts as broken off. None where the job comes again as a new request.
    [[nodiscard]] static std::optional<Ending> endingFor(const Entry& entry, const Key& key);

    [[nodiscard]] bool isCurrent(const Entry& entry, WallTime now) const;
    void load(const QString& earlierFile);
    [[nodiscard]] static std::optional<QList<Entry>> decode(const QByteArray& content);
    [[nodiscard]] QByteArray encode() const;
    void save(const QByteArray& content);

    const Clock& m_clock;
    ReservedStore m_store; // Behind `m_fileMutex`.
    std::atomic<bool> m_isKeptOnDisk = false;
    mutable std::mutex m_mutex;
    std::mutex m_fileMutex;      // Taken before `m_mutex`, so that the files are written in the order of the changes.
    std::deque<Entry> m_entries; // The oldest first.
};

}
