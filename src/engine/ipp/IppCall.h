/// One request to the engine's IPP service, with what follows from its address: what the service's operations, in
/// `IppService.cpp` and `IppQueries.cpp`, are given. Private to the service; on the engine's main thread.
#pragma once

#include "engine/ipp/IppReplies.h"
#include "engine/ipp/IppService.h"
#include "share/ShareSettings.h"

namespace corvane {

/// One request, with what follows from its address.
struct IppService::Call {
    IppMessage request;
    QByteArray document;
    HttpClient client;
    QByteArray path;
    bool isFromCups = false; // Its ipp backend takes an answer that never comes for success.
    QString authority;
    std::optional<EngineURI> target;
    std::optional<ServedQueue> queue; // None while the target is not served, unless `isAway`.
    bool isAway = false;              // Not served now: `queue` is the printer as it was last served.

    [[nodiscard]] QString queueKey() const {
        return queue ? queue->key() : ShareSettingsStore::key(target->serial, target->transport);
    }
    [[nodiscard]] QString printerURI() const { return "ipp://" + authority + target->resourcePath(); }
    [[nodiscard]] bool mayChange(const Job& job) const { return mayChangeJob(job, client); }
    /// Only CUPS sends a job again by itself, and only its job's number tells one of its jobs from another.
    [[nodiscard]] std::optional<ResendGuard::Key> resendKey() const {
        const QString name = readJobTicket(request).name;
        if (!isFromCups || !cupsJobOf(name))
            return std::nullopt;
        return ResendGuard::Key{.printer = queue ? queue->printer.serial : target->serial,
                                .fromThisComputer = client.isLoopback(),
                                .jobName = name,
                                .user = requestingUser(request),
                                .uuid = request.text("job-uuid").value_or("")};
    }

    [[nodiscard]] IppMessage reply(ipp_status_t status = IPP_STATUS_OK, const QString& message = {}) const {
        return IppReplies::to(request, status, message);
    }
    [[nodiscard]] IppMessage noSuchJob() const {
        return readJobID(request) ? reply(IPP_STATUS_ERROR_NOT_FOUND, "There is no such job.")
                                  : reply(IPP_STATUS_ERROR_BAD_REQUEST, "The request names no job.");
    }
    [[nodiscard]] IppMessage notYourJob() const {
        return reply(IPP_STATUS_ERROR_NOT_AUTHORIZED, "The job belongs to another computer.");
    }
};

}
