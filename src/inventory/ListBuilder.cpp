#include "inventory/ListBuilder.h"

#include "core/Compose.h"
#include "discovery/UDPBroadcastScanner.h"
#include "inventory/AutoInstall.h"
#include "inventory/Presence.h"
#include "inventory/PrinterRows.h"
#include "inventory/PropertyQueries.h"
#include "inventory/QueueChanges.h"
#include "inventory/QueueTidying.h"

namespace corvane {

namespace {

constexpr Duration discoveryWindow = 3s;

}

std::optional<PrinterLists> ListBuilder::build(ListRebuild::Discovery discovery) const {
    m_context.queues.cups.reaper.reap();
    std::optional<PrinterLists> lists = listQueues();
    if (!lists)
        return std::nullopt;

    if (discovery == ListRebuild::Discovery::run) {
        m_properties.autoQueryProperties();
        m_context.queues.log.log("Scanning for network printers via UDP broadcast...");
        m_scanner.discover(discoveryWindow);
        addDiscoveredQueues(lists->installed);
    }
    addInterfacesNeedingSetup(*lists);
    return lists;
}

std::optional<PrinterLists> ListBuilder::listQueues() const {
    QueueCore& cups = m_context.queues.cups;
    const auto queues = cups.tools.listQueues();
    const auto states = queues ? readQueueStates(cups.tools) : std::nullopt;
    if (!states)
        return std::nullopt;

    const Presence presence(m_context);
    PrinterLists lists{.usbBus = presence.usbBus()};
    for (const CupsQueue& queue : *queues) {
        if (!cups.ownership.isVelmoraQueue(queue))
            continue;
        if (isRedirected(queue)) {
            m_context.queues.log.log(compose(
                "[{}] URI is '{}' — skipping (transient file: redirect, not a real device).", queue.name, queue.uri));
            continue;
        }
        InstalledPrinter printer = PrinterRows(m_context).row(queue, states->value(queue.name));
        if (presence.isAbsent(printer))
            printer.status = PrinterConnectionStatus::offline;
        lists.installed.append(printer);
    }

    const QueueTidying tidying(m_context);
    const AutoInstall autoInstall(m_context);
    tidying.removeDuplicates(lists.installed);
    tidying.removeDisabledInterfaces(lists.installed);
    autoInstall.installUSBPrinters(presence.usbBus(), *states, lists);
    autoInstall.installServedPrinters(lists.installed);
    tidying.adoptOrphans(lists.installed);

    m_context.lookupTable.syncWithInstalledPrinters(lists.installed);
    m_context.lookupTable.enrichWithUSBInfo(presence.usbBus());
    return lists;
}

void ListBuilder::addDiscoveredQueues(QList<InstalledPrinter>& installed) const {
    const QueueStates states = readQueueStates(m_context.queues.cups.tools).value_or(QueueStates());
    for (const CupsQueue& queue : QueueChanges(m_context).shownQueues(installed).value_or(QueueList())) {
        if (isListed(installed, queue.name))
            continue;
        installed.append(PrinterRows(m_context).discoveredRow(queue, states.value(queue.name).description));
        m_context.lookupTable.upsert(PrinterLookupEntry::fromInstalledPrinter(
            installed.last(), m_context.runtime.configuration.devices, m_context.runtime.clock.now()));
    }
}

void ListBuilder::addInterfacesNeedingSetup(PrinterLists& lists) const {
    for (const SetupInterface& interface :
         m_context.lookupTable.potentialSetupInterfaces(lists.installed, lists.usbBus)) {
        const auto isTheSame = [&](const UnsetPrinter& other) {
            return other.serialNumber == interface.serial && other.connectionType == interface.interfaceType;
        };
        if (std::ranges::any_of(lists.unset, isTheSame))
            continue;
        lists.unset.append({.model = interface.model,
                            .connectionType = interface.interfaceType,
                            .serialNumber = interface.serial,
                            .macAddress = interface.macAddress});
        m_context.queues.log.log(
            compose("{} has {} enabled — needs setup.", interface.serial, interface.interfaceType));
    }
}

}
