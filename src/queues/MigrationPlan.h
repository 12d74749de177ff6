/// Decides what becomes of a queue that still prints through the maker's driver. Pure rules.
#pragma once

#include "link/KnownPrinters.h"
#include "registry/PrinterLookupEntry.h"

#include <QMap>
#include <QSet>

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
    QString newURI; // For `rebind`.
};

/// `serving` holds the engine's queue keys.
[[nodiscard]] Plan plan(const QString& uri, const Knowledge& knowledge, const QSet<QString>& serving);

}
