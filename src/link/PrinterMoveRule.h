/// Decides whether a device that answers at another address than a network printer's may be taken for that printer:
/// for the engine's search and for the application's discovery alike, so that neither moves a printer that the other
/// would not. The serial that a printer shows proves nothing, as this computer tells it to every computer on the
/// network and any device can answer with it; nor does the MAC that a device writes into its replies, which this
/// computer publishes too. The MAC that the neighbour table shows for a device on this computer's subnet does. Pure,
/// but for `followsBySerial`.
#pragma once

#include "core/Paths.h"

#include <QStringList>

#include <optional>

namespace corvane::PrinterMoveRule {

enum class Verdict {
    follow,      // It has one of the printer's MACs.
    proveSerial, // Only its report can tell: it is the printer when that names the serial.
    stay,        // It is not the printer, or cannot be shown to be: the printer stays where it was.
};

struct Evidence {
    QStringList printerMACs; // The registry's and those that the engine bound, as `usableMacKey` gives them.
    bool isOnLink = false;   // The device is in the subnet of one of this computer's interfaces.
    /// The neighbour table's for the device's address, in the same form; none where it has no entry. Beyond the
    /// subnet the table holds the router's, so it counts only on it.
    std::optional<QString> neighbourMAC;
    bool answersWhereItWas = false; // The printer shows its serial at its old address still: that address wins.
    bool followsBySerial = false;   // The owner lets a printer move by its serial alone where no MAC can tell.
};

[[nodiscard]] Verdict verdict(const Evidence& evidence);

/// Whether any device could be taken for the printer at all: with its MAC, or by its serial where the owner allows.
[[nodiscard]] bool mayMove(const QStringList& printerMACs, bool followsBySerial);

/// `engine-follow-by-serial` in the data folder, holding "yes": the owner's choice, since any device on the network
/// can show the serial.
[[nodiscard]] bool followsBySerial(const Paths& paths);

}
