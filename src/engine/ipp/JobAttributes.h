/// A job in IPP's terms: the ticket that a request carries, and the description that an answer gives. Pure.
#pragma once

#include "engine/JobHistory.h"
#include "engine/http/HttpMessage.h"
#include "engine/ipp/IppWriter.h"

namespace corvane {

/// IPP tells times as the printer's up-time, in seconds from 1.
struct UpTime {
    SteadyTime start;
    SteadyTime now;

    [[nodiscard]] int at(SteadyTime time) const { return int(wholeSeconds(time - start)) + 1; }
};

[[nodiscard]] QString requestingUser(const IppMessage& request);
[[nodiscard]] JobTicket readJobTicket(const IppMessage& request);

/// By `job-id`, or by the end of `job-uri`.
[[nodiscard]] std::optional<int> readJobID(const IppMessage& request);

/// Whether a job is the client's own: the client may change it, and learn what it is called and who sent it. To a
/// client of this computer every job is; to another computer's, those that came from other computers, since a job
/// knows no more of where it came from. A job of this computer is never another computer's own.
[[nodiscard]] bool isOwnJob(const Job& job, const HttpClient& client);

/// What an answer tells of a job. Of others' jobs a client learns where they stand, but neither their names nor their
/// users: a computer's jobs are nobody else's business.
enum class JobDetails { all, withoutNames };

[[nodiscard]] JobDetails detailsFor(const Job& job, const HttpClient& client);

void writeJobAttributes(IppWriter& out, const Job& job, const QString& printerURI, UpTime upTime, JobDetails details);

}
