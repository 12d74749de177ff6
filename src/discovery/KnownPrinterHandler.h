/// Keeps the registry entry and the queue of a known printer pointed at the address from which it answered, where
/// the device there shows the printer's serial and `PrinterMoveCheck` takes it for the printer.
/// Blocks: for workers, one call at a time.
#pragma once

#include "core/LogThrottle.h"
#include "discovery/DiscoveredNetworkPrinter.h"
#include "discovery/NetworkQueues.h"
#include "discovery/PrinterMoveCheck.h"
#include "discovery/ReportProbe.h"

#include <QHash>

namespace corvane {

class KnownPrinterHandler {
public:
    explicit KnownPrinterHandler(DiscoveryContext context)
        : m_context(context), m_queues(context), m_probe(context.links), m_moves(context, m_probe) {}

    /// `entry` is the one by which the printer was recognised, of whichever connection; `connectionType` names the
    /// interface that answered.
    DiscoveredNetworkPrinter handleKnownPrinter(const PrinterLookupEntry& entry, const QString& connectionType,
                                                const Sighting& sighting);

    /// Before each scan's printers. Those whose queues are in order share one listing of the queues.
    void forgetListing() { m_listing.reset(); }

private:
    struct Visit;

    bool isNewAddress(const Visit& visit) const;
    bool provesSerial(const Visit& visit);
    Outcome reconcile(const Visit& visit);
    bool isInOrder(const Visit& visit, const QueueList& queues) const;
    void repairUSBEntry(const Visit& visit, const QueueList& queues) const;
    PrinterLookupEntry ensureEntry(const Visit& visit) const;
    std::optional<CupsQueue> usableQueue(const Visit& visit, const PrinterLookupEntry& current,
                                         const QueueList& queues);
    Outcome follow(const Visit& visit, const PrinterLookupEntry& current, const CupsQueue& queue) const;
    Outcome install(const Visit& visit, const PrinterLookupEntry& current) const;
    void recordQueue(const Visit& visit, const QString& queueName) const;
    void markOnline(PrinterLookupEntry& entry, const QString& ip, const QString& uri) const;

    DiscoveryContext m_context;
    NetworkQueues m_queues;
    ReportProbe m_probe;
    PrinterMoveCheck m_moves;
    LogThrottle m_throttle;
    QHash<QString, WallTime> m_unprovenUntil; // By address, MAC and serial.
    std::optional<QueueList> m_listing;
};

}
