/// Whether a device that showed a printer's serial at another address than the registry's may be taken for that
/// printer, so that its queue and registry entry are pointed there. The application's discovery asks it on each road
/// by which it would move a printer: a reply that carries a MAC that the registry knows, one from a device that the
/// registry does not know, and a Bonjour announcement that names the serial of a queue's printer. It judges by the rule
/// by which the engine follows a printer (`PrinterMoveRule`), with every MAC that the registry or the engine has for
/// the printer, and the neighbour table's MAC for the device: a neighbour's device can write the printer's MAC into its
/// reply and show its serial, as this computer publishes both. Where only the serial is left, the printer's old address
/// is asked first and wins when the printer answers there. Blocks: for workers.
#pragma once

#include "discovery/DiscoveryContext.h"
#include "discovery/NetworkQueues.h"
#include "discovery/ReportProbe.h"

namespace corvane {

class PrinterLog;

class PrinterMoveCheck {
public:
    PrinterMoveCheck(DiscoveryContext context, const ReportProbe& probe) : m_context(context), m_probe(probe) {}

    /// Why the device at `device.ip`, which has shown `device.serial`, is not to be taken for that printer; nothing
    /// when it may. The printer's old address is the registry's: a printer that the registry has not yet seen on the
    /// network is not moved, and so may be taken, as the first device that shows the serial is the printer.
    [[nodiscard]] std::optional<QString> refusal(const NetworkEndpoint& device, const PrinterLog& log) const;

    /// The same, where the printer's old address is `oldIP`, a queue's.
    [[nodiscard]] std::optional<QString> refusal(const NetworkEndpoint& device, const QString& oldIP,
                                                 const PrinterLog& log) const;

private:
    /// Every MAC that the registry knows of the printer, whichever its row.
    [[nodiscard]] QStringList registryMACs(const QString& serial) const;

    DiscoveryContext m_context;
    const ReportProbe& m_probe;
};

}
