/// What all IPP answers have in common, and the rules of RFC 8011 that all requests must keep. Pure.
#pragma once

#include "engine/DeliveryOutcome.h"
#include "engine/ipp/IppMessage.h"

namespace corvane::IppReplies {

/// Why a printer that the engine does not serve now cannot print: it is unplugged, switched off or out of reach.
inline constexpr char notConnectedNow[] = "The printer is not connected right now.";
/// The printer's state reason meanwhile, which CUPS shows beside its queue and the job that waits.
inline constexpr char offlineReason[] = "offline-report";

/// An answer with its operation attributes; `message` becomes its `status-message`.
[[nodiscard]] IppMessage to(const IppMessage& request, ipp_status_t status, const QString& message = {});

/// The refusal of a request that no operation could accept.
[[nodiscard]] std::optional<IppMessage> objectionTo(const IppMessage& request);

/// What CUPS's ipp backend does with each status is in docs/protocols.md: none but a send that broke off makes it send
/// a job again that may have reached the printer, and then only under the queue's `retry-job` policy.
[[nodiscard]] ipp_status_t statusOf(const DeliveryOutcome& outcome);

/// The outcome's reason for the user; for a send that broke off, with the advice to look at the labels.
[[nodiscard]] QString messageOf(const DeliveryOutcome& outcome);

}
