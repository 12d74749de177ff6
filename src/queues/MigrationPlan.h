/// Decides what becomes of a queue that still prints through the maker's driver. Pure rules.
#pragma once

#include "link/KnownPrinters.h"
#include "queues/QueueClaimRule.h"
#include "registry/PrinterLookupEntry.h"

#include <QMap>
#include <QSet>

#include <functional>
#include <optional>

namespace corvane::MigrationPlan {

/// What is known about printers, to tell whose a device URI is.
struct Knowledge {
    RegistryEntries registry;
    QList<KnownBluetooth> knownBluetooth;
    QMap<QString, QString> servingLan; // Address to serial.
};

struct Target {
    QString serial;
    QString transport;

    bool operator==(const Target&) const = default;
};

[[nodiscard]] std::optional<Target> resolve(const QString& uri, const Knowledge& knowledge);

enum class Action { rebind, skipEngineNotServing, skipUnresolved, alreadyV2 };

[[nodiscard]] QString toString(Action action);

struct Plan {
    Action action = Action::skipUnresolved;
    QString newURI;               // For `rebind`.
    std::optional<QString> owner; // Another printer's that the queue is, though its address leads to this one now.
};

/// Whose a network queue is, by the rule that discovery follows, now that its address leads to the printer with that
/// serial.
using ClaimOf = std::function<QueueClaimRule::Ruling(const QString& serial)>;

/// `serving` holds the engine's queue keys. A network queue that is another printer's is not resolved, so that a
/// printer that took over an address never gets the queue of the one that left it.
[[nodiscard]] Plan plan(const QString& uri, const Knowledge& knowledge, const QSet<QString>& serving,
                        const ClaimOf& claimOf);

}
