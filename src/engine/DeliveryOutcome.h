/// How an attempt to get a document or commands to a printer ended.
#pragma once

#include <QString>
#include <QtGlobal>

namespace corvane {

struct DeliveryOutcome {
    /// After any failure but `transportFailed`, `stillSending` and `stoppedBetweenLabels` the printer has got nothing,
    /// so trying again cannot print twice.
    enum class Kind {
        delivered,
        unsupportedDocument,
        rawRefusedRemote,
        printerNotServed,
        busy,
        notConnectedNow,
        transportFailed,
        stillSending,         // The Bluetooth spool has the job and has not said how it ended: it may still print.
        stoppedBetweenLabels, // Asked to stop while it was sent: the printer has the labels before, whole.
    };

    Kind kind = Kind::delivered;
    QString reason;           // What went wrong, for the user.
    qsizetype piecesSent = 0; // Of one that stopped between labels.

    [[nodiscard]] bool isDelivered() const { return kind == Kind::delivered; }
    [[nodiscard]] bool mayHavePrinted() const {
        return kind == Kind::transportFailed || kind == Kind::stillSending || kind == Kind::stoppedBetweenLabels;
    }
    [[nodiscard]] bool isWorthRetrying() const { return kind == Kind::busy || kind == Kind::notConnectedNow; }

    bool operator==(const DeliveryOutcome&) const = default;
};

}
