/// The MAC of each network printer's interface as the engine itself first saw it, for printers whose MACs the registry
/// does not know. The serial that a printer shows is no proof of who it is: the engine tells it to every computer on
/// the network, and any device can answer with it. The MAC of the device that showed the serial at the printer's own
/// address, on this computer's link, is what a neighbour cannot take from what this computer publishes; from then on
/// a device elsewhere must have it to be sent the printer's jobs. A binding is made once and never replaced: what the
/// registry learns of the printer's MACs overrules it. Kept in the
/// engine's state folder, so that a restart does not leave a printer open to the first device that shows its serial.
/// The engine binds, in its `LanIdentity`; the application's discovery reads what it bound, so that it moves no printer
/// that the engine would not. Any thread.
#pragma once

#include "core/Paths.h"

#include <QMap>

#include <mutex>
#include <optional>

namespace corvane {

class BoundMACs {
public:
    /// `engine-bound-macs.json`
    [[nodiscard]] static QString path(const Paths& paths);

    /// Reads what an earlier run bound; a file that does not decode as a whole binds nothing.
    explicit BoundMACs(QString path);

    /// As `macKey` gives it; nothing when none was bound.
    [[nodiscard]] std::optional<QString> of(const QString& serial, bool isWiFi) const;

    enum class Binding {
        none,    // It was bound already, or there is nothing to bind.
        kept,    // Bound now, and written down.
        unsaved, // Bound now, but only until this object ends: the file could not be written.
    };
    /// The MACs that the printer is known by: `registryMACs`, and those bound, of both its interfaces, since which has
    /// which address is the registry's guess. All as `usableMacKey` gives them.
    [[nodiscard]] QStringList known(const QString& serial, const QStringList& registryMACs) const;

    /// Binds the interface to `mac`, unless it is bound already.
    Binding bind(const QString& serial, bool isWiFi, const QString& mac);

private:
    [[nodiscard]] static QString keyOf(const QString& serial, bool isWiFi);

    const QString m_path;
    mutable std::mutex m_mutex;
    QMap<QString, QString> m_macs; // By `keyOf`.
};

}
