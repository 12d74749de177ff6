/// What all IPP answers have in common, and the rules of RFC 8011 that all requests must keep. Pure.
#pragma once

#include "engine/DeliveryOutcome.h"
#include "engine/ipp/IppMessage.h"

namespace corvane::IppReplies {

/// An answer with its operation attributes; `message` becomes its `status-message`.
[[nodiscard]] IppMessage to(const IppMessage& request, ipp_status_t status, const QString& message = {});

/// The refusal of a request that no operation could accept.
[[nodiscard]] std::optional<IppMessage> objectionTo(const IppMessage& request);

/// What CUPS's ipp backend does with each status is in docs/protocols.md: none of them makes it send a job again
/// that may have reached the printer. A send that broke off gets the status on which CUPS follows the queue's error
/// policy only when `senderAbortsIt`, since under the others it sends the job again whole.
[[nodiscard]] ipp_status_t statusOf(const DeliveryOutcome& outcome, bool senderAbortsIt = false);

/// The outcome's reason for the user; for a send that broke off, with the advice to look at the labels.
[[nodiscard]] QString messageOf(const DeliveryOutcome& outcome);

}
