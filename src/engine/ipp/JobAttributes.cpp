/*
 * Translates between IPP attributes and the engine's jobs, in both directions. Reading a ticket is
 * lenient: a missing name, user or number of copies gets a default, and a missing medium stays
 * empty. Writing takes the level of detail as an argument, so `detailsFor` has to be asked first,
 * with the client at hand.
 */
#include "engine/ipp/JobAttributes.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "label/LabelRenderer.h"
#include "label/PrintEngineMedia.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

// Counted in UTF-16 units, not in bytes. A name of 255 "é" passes here but takes 510 bytes in
// UTF-8, so `IppWriter` shortens it again, to 127 of them.
constexpr qsizetype maxNameLength = 255;

struct JobState {
    ipp_jstate_t state;
    const char* reason;
};

// Pairs of stages share a state and differ only in the reason. There is no default case, so that a
// compiler can warn of a stage that is not handled; `aborted` leaves the switch for the final
// return.
JobState stateOf(Job::Stage stage) {
    switch (stage) {
    case Job::Stage::parked: return {IPP_JSTATE_PENDING, "job-incoming"};
    case Job::Stage::waiting: return {IPP_JSTATE_PENDING, "job-queued"};
    case Job::Stage::rendering: return {IPP_JSTATE_PROCESSING, "job-transforming"};
    case Job::Stage::sending: return {IPP_JSTATE_PROCESSING, "job-printing"};
    case Job::Stage::completed: return {IPP_JSTATE_COMPLETED, "job-completed-successfully"};
    case Job::Stage::cancelled: return {IPP_JSTATE_CANCELED, "job-canceled-by-user"};
    case Job::Stage::aborted: break;
    }
    return {IPP_JSTATE_ABORTED, "aborted-by-system"};
}

// Exact dimensions win over keywords, but only when both are there. Otherwise the first keyword
// present decides: once `media-size-name` is given, `media` is not looked at.
std::optional<MediaSize> readMedia(const IppMessage& request) {
    const auto width = request.integer("media-col/media-size/x-dimension");
    const auto height = request.integer("media-col/media-size/y-dimension");
    if (width && height)
        return MediaSize{*width, *height};
    for (const char* name : {"media-col/media-size-name", "media"}) {
        if (const auto keyword = request.text(name))
            return PrintEngineMedia::sizeOfKeyword(*keyword);
    }
    return std::nullopt;
}

}

QString requestingUser(const IppMessage& request) {
    return request.text("requesting-user-name").value_or("anonymous").left(maxNameLength);
}

JobTicket readJobTicket(const IppMessage& request) {
    return {.name = request.text("job-name").value_or("Untitled").left(maxNameLength),
            .user = requestingUser(request),
            .copies = std::clamp(request.integer("copies").value_or(1), 1, LabelRenderer::maxCopies),
            .media = readMedia(request)};
}

// "12 - Parcel" gives 12, while "Parcel - 12" gives nothing, as its first section is no number.
// Without the check for the separator, `section` would return the whole name, and a job called
// "2024" would pass for number 2024.
std::optional<int> cupsJobOf(const QString& jobName) {
    if (!jobName.contains(" - "))
        return std::nullopt;
    const auto number = parseInteger(jobName.section(" - ", 0, 0));
    return number && *number > 0 && std::in_range<int>(*number) ? std::optional(int(*number)) : std::nullopt;
}

// A `job-id` settles it, and the URI is not read. Otherwise the text after the last slash counts:
// "/jobs/57" gives 57.
std::optional<int> readJobID(const IppMessage& request) {
    if (const auto id = request.integer("job-id"))
        return id;
    const auto id = parseInteger(request.text("job-uri").value_or("").section(u'/', -1));
    return id && std::in_range<int>(*id) ? std::optional(int(*id)) : std::nullopt;
}

bool mayChangeJob(const Job& job, const HttpClient& client) {
    return client.isLoopback() || !job.isLocal;
}

// The sender's address counts only for jobs from elsewhere. A job of this computer stays nameless
// to another one, even if the addresses agree.
JobDetails detailsFor(const Job& job, const HttpClient& client) {
    return client.isLoopback() || (!job.isLocal && job.sender == client.address) ? JobDetails::all
                                                                                 : JobDetails::withoutNames;
}

void writeJobAttributes(IppWriter& out, const Job& job, const QString& printerURI, UpTime upTime, JobDetails details) {
    // Passes an absent time on as none, so that a job not yet started or ended gets "no-value"
    // instead of a number.
    const auto timeOf = [&](std::optional<SteadyTime> time) {
        return time ? std::optional(upTime.at(*time)) : std::nullopt;
    };
    const auto [state, reason] = stateOf(job.stage);

    out.integer("job-id", job.id);
    out.uri("job-uri", compose("{}/jobs/{}", printerURI, job.id));
    out.uri("job-printer-uri", printerURI);
    if (details == JobDetails::all) {
        out.name("job-name", job.ticket.name);
        out.name("job-originating-user-name", job.ticket.user);
    }
    out.enums("job-state", {state});
    out.keywords("job-state-reasons", {reason});
    if (!job.message.isEmpty())
        out.text("job-state-message", job.message);
    out.integer("copies", job.ticket.copies);
    out.integer("job-impressions-completed", job.labelsPrinted);
    out.integer("job-media-sheets-completed", job.labelsPrinted);
    // The clock by which the three times below are to be read. With a start at 100 s, a job made
    // at 130 s and an answer at 160 s, this is 61 and `time-at-creation` is 31.
    out.integer("job-printer-up-time", upTime.at(upTime.now));
    out.integer("time-at-creation", upTime.at(job.createdAt));
    out.integer("time-at-processing", timeOf(job.startedAt));
    out.integer("time-at-completed", timeOf(job.endedAt));
}

}
