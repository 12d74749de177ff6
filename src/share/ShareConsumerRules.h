/// Decides which CUPS queues to add, re-point, enable or remove for the printers that other computers share. Pure.
#pragma once

#include "share/ShareRecord.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>
#include <variant>

namespace corvane {

/// A queue that already points at a share.
struct ExistingShareQueue {
    QString queue;
    QString serial;
    QString transport;
    QString uriHost;
    bool disabled = false;
    bool hasJobs = false;
};

/// This computer, by which its own shares are told from others'.
struct ShareMyIdentity {
    QSet<QString> hostNames; // In lower case, with and without ".local".
    QSet<QString> addresses;
    QSet<QString> printerUUIDs; // In upper case.
};

/// The printer interfaces that this computer reaches itself. Serials are in upper case.
struct ShareLocalDirect {
    QSet<QString> networkIPs;
    QSet<QString> networkSerials;
    QSet<QString> bluetoothSerials;
};

namespace ShareAction {

struct Add {
    QString queue;
    QString description;
    QString uri;
    QString location;
    QString key;

    bool operator==(const Add&) const = default;
};

/// The share has moved to another computer.
struct Adopt {
    QString queue;
    QString uri;
    QString location;

    bool operator==(const Adopt&) const = default;
};

struct Enable {
    QString queue;

    bool operator==(const Enable&) const = default;
};

struct Remove {
    QString queue;
    QString reason;

    bool operator==(const Remove&) const = default;
};

using Any = std::variant<Add, Adopt, Enable, Remove>;

}

namespace ShareConsumerRules {

struct Situation {
    QList<ShareRecord> records;
    ShareMyIdentity me;
    ShareLocalDirect direct;
    QList<ExistingShareQueue> existing;
    QStringList takenQueueNames; // Of every queue in CUPS: `lpadmin` overwrites without asking.
    QSet<QString> coolingDown;   // The keys of the shares whose queue could not be added lately.
};

/// Whether the service is one of the maker's printers at a print engine.
[[nodiscard]] bool isOurs(const ShareRecord& record);

/// Whether that engine is this computer's.
[[nodiscard]] bool isOwn(const ShareRecord& record, const ShareMyIdentity& me);

/// Other computers' shares by key, with the best record for each: one that answers, then the one shared longest.
[[nodiscard]] QMap<QString, ShareRecord> bestByKey(const QList<ShareRecord>& records, const ShareMyIdentity& me);

/// A name for CUPS that is not in `taken`, which holds names in lower case.
[[nodiscard]] QString queueName(const QString& instance, const QSet<QString>& taken);

/// At most one action for each share, by key; then the removals of queues whose share is not advertised.
[[nodiscard]] QList<ShareAction::Any> plan(const Situation& situation);

}

}
