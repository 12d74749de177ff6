/// Remembers for a while the CUPS jobs whose send through the engine broke off, so that the same CUPS job sent again
/// is not printed a second time: its first labels may have come out. CUPS sends it again whole under a queue's
/// `retry-job` policy, and when the user restarts it by hand; the request cannot tell the two apart. The IPP service
/// owns one; any thread.
#pragma once

#include "core/Clock.h"

#include <QString>

#include <deque>
#include <mutex>

namespace corvane {

class ResendGuard {
public:
    /// Longer than CUPS's five tries at its default interval of 30 s.
    static constexpr Duration memory = 10min;
    /// Many more jobs than break off in that time; beyond it the oldest is forgotten.
    static constexpr std::size_t capacity = 300;

    /// One CUPS job: each has its own number in the name that CUPS's ipp backend gives it, "12 - Parcel".
    struct Key {
        QString peer;    // The client's address.
        QString printer; // The engine's printer: serial and transport.
        QString jobName;
        // Two computers behind one address may each have a job of that number and title; CUPS sends the same
        // `job-uuid` again with the job, where it gives one.
        QString user;
        QString uuid;

        bool operator==(const Key&) const = default;
    };

    explicit ResendGuard(const Clock& clock) : m_clock(clock) {}

    /// After a send of this job broke off.
    void rememberBrokenOff(const Key& key);

    /// Whether a send of this job broke off less than `memory` ago.
    [[nodiscard]] bool isResend(const Key& key) const;

private:
    struct Entry {
        Key key;
        SteadyTime brokeOffAt;
    };

    const Clock& m_clock;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries; // The oldest first.
};

}
