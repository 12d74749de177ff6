/// Works out how a queue's printer is attached where its device URI does not say.
#pragma once

#include "core/Paths.h"
#include "registry/PrinterLookupEntry.h"

#include <optional>

namespace corvane {

class EngineServing;

/// "WiFi" or "Ethernet", by the queue's name, then the serial's last letter, then the printer's enabled interfaces.
[[nodiscard]] QString classifyNetworkConnection(const QString& queueName, const QString& serial,
                                                const std::optional<PrinterLookupEntry>& lookupEntry);

struct ConnectionIdentity {
    QString connectionType; // "USB", "Bluetooth", "WiFi" or "Ethernet".
    QString ip;             // Possibly empty.

    bool operator==(const ConnectionIdentity&) const = default;
};

/// For a printer behind this computer's engine. Reads the engine's files: for workers.
[[nodiscard]] ConnectionIdentity localEngineIdentity(const QString& serial, const std::optional<QString>& transportKey,
                                                     const RegistryEntries& registry, const EngineServing& engine,
                                                     const Paths& paths);

}
