/// How an attempt to get a document or commands to a printer ended.
#pragma once

#include <QString>

namespace corvane {

struct DeliveryOutcome {
    /// After any failure but `transportFailed` the printer has got nothing, so trying again cannot print twice.
    enum class Kind {
        delivered,
        unsupportedDocument,
        rawRefusedRemote,
        printerNotServed,
        busy,
        notConnectedNow,
        transportFailed,
    };

    Kind kind = Kind::delivered;
    QString reason; // What went wrong, for the user.

    [[nodiscard]] bool isDelivered() const { return kind == Kind::delivered; }
    [[nodiscard]] bool isWorthRetrying() const { return kind == Kind::busy || kind == Kind::notConnectedNow; }

    bool operator==(const DeliveryOutcome&) const = default;
};

}
