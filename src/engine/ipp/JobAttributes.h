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

/// The number of the job in the client's CUPS, which its ipp backend puts before the job's name: "12 - Parcel".
[[nodiscard]] std::optional<int> cupsJobOf(const QString& jobName);

/// By `job-id`, or by the end of `job-uri`.
[[nodiscard]] std::optional<int> readJobID(const IppMessage& request);

/// Whether the client may cancel a job or add its document: a client of this computer any job, another computer's
/// those that came from other computers. A job of this computer is never another computer's to change.
[[nodiscard]] bool mayChangeJob(const Job& job, const HttpClient& client);

/// What an answer tells of a job. Of others' jobs a client learns where they stand, but neither their names nor their
/// users: a computer's jobs are nobody else's business.
enum class JobDetails { all, withoutNames };

/// All to a client of this computer, and to another computer of the jobs that it sent itself.
[[nodiscard]] JobDetails detailsFor(const Job& job, const HttpClient& client);

void writeJobAttributes(IppWriter& out, const Job& job, const QString& printerURI, UpTime upTime, JobDetails details);

}
