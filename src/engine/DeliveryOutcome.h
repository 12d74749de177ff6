/// How an attempt to get a document or commands to a printer ended.
#pragma once

#include <QString>

namespace corvane {

struct DeliveryOutcome {
    /// After any failure but `transportFailed` and `stillSending` the printer has got nothing, so trying again cannot
    /// print twice.
    enum class Kind {
        delivered,
        unsupportedDocument,
        rawRefusedRemote,
        printerNotServed,
        busy,
        notConnectedNow,
        transportFailed,
        stillSending, // The Bluetooth spool has the job and has not said how it ended: it may still print.
    };

    Kind kind = Kind::delivered;
    QString reason; // What went wrong, for the user.

    [[nodiscard]] bool isDelivered() const { return kind == Kind::delivered; }
    [[nodiscard]] bool isWorthRetrying() const { return kind == Kind::busy || kind == Kind::notConnectedNow; }

    bool operator==(const DeliveryOutcome&) const = default;
};

}
