/// Asks a printer that the registry does not know who it is, gives it a queue and records it. A device that shows the
/// serial of a printer that the registry has on the network is taken for it only where `PrinterMoveCheck` allows, so
/// that a neighbour's device that copies the serial, or writes the printer's MAC, moves nothing. Blocks: for workers.
#pragma once

#include "discovery/DiscoveredNetworkPrinter.h"
#include "discovery/NetworkQueues.h"
#include "discovery/PrinterMoveCheck.h"
#include "discovery/ReportProbe.h"

namespace corvane {

class KnownPrinterHandler;
class PrinterLog;
struct ProbeReport;

class UnknownPrinterProbe {
public:
    UnknownPrinterProbe(DiscoveryContext context, KnownPrinterHandler& known)
        : m_context(context), m_known(known), m_queues(context), m_probe(context.links), m_moves(context, m_probe) {}

    /// Asks at most once. Nothing when the printer does not tell its serial, or which of its interfaces answered.
    std::optional<DiscoveredNetworkPrinter> handleUnknownPrinter(const Sighting& sighting) const;

private:
    Outcome install(const NetworkEndpoint& printer, const ProbeReport& report, const PrinterLog& log) const;

    DiscoveryContext m_context;
    KnownPrinterHandler& m_known;
    NetworkQueues m_queues;
    ReportProbe m_probe;
    PrinterMoveCheck m_moves;
};

}
