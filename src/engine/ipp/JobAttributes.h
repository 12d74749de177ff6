/// A job in IPP's terms: the ticket that a request carries, and the description that an answer gives. Pure.
#pragma once

#include "engine/JobHistory.h"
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

void writeJobAttributes(IppWriter& out, const Job& job, const QString& printerURI, UpTime upTime);

}
