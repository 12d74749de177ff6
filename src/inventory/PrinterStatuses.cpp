#include "inventory/PrinterStatuses.h"

#include "core/Compose.h"
#include "discovery/UDPBroadcastScanner.h"
#include "inventory/Presence.h"
#include "queues/ShareDisplay.h"

namespace corvane {

namespace {

using enum PrinterConnectionStatus;

constexpr Duration discoveryWindow = 2s;

}

void PrinterStatuses::refreshFromCups() {
    const QList<InstalledPrinter> before = m_context.queues.state.installedPrinters();
    const auto states = readQueueStates(m_context.queues.cups.tools);
    if (!states)
        return;
    m_states = *states;

    const Presence presence(m_context);
    QList<InstalledPrinter> after = before;
    for (InstalledPrinter& printer : after) {
        followStatus(printer, presence);
        printer.stopReason = m_states.value(printer.name).stopReason;
        followDescription(printer);
    }
    publish(before, after);
}

void PrinterStatuses::followStatus(InstalledPrinter& printer, const Presence& presence) const {
    const PrinterConnectionStatus status = presence.isAbsent(printer) ? offline : m_states.value(printer.name).status;
    // An idle queue says nothing about a network printer: only its answer to discovery brings it back.
    if (status == printer.status || (status == online && isOnNetwork(printer)))
        return;
    m_context.queues.log.log(
        compose("Status change: {} {} → {}", printer.name, toString(printer.status), toString(status)));
    printer.status = status;
}

void PrinterStatuses::followDescription(InstalledPrinter& printer) const {
    const QString description = m_states.value(printer.name).description;
    const QString name = printer.connectionType == "IPP" ? sharedDisplayName(description) : description;
    if (description.isEmpty() || name == printer.displayName)
        return;
    m_context.queues.log.log(
        compose("Display name change: {} \"{}\" → \"{}\"", printer.name, printer.displayName, name));
    printer.displayName = name;

    if (const auto entry = m_context.lookupTable.findByQueueName(printer.name)) {
        m_context.lookupTable.updateEntry(entry->id(), [&](PrinterLookupEntry& stored) {
            stored.displayName = name;
            stored.lastUpdated = m_context.runtime.clock.now();
        });
    }
}

void PrinterStatuses::refreshFromNetwork() {
    m_scanner.discover(discoveryWindow);

    InstallerState& state = m_context.queues.state;
    const QSet<QString> answeredIPs = state.udpConfirmedIPs();
    state.clearConfirmedIPs();

    const QList<InstalledPrinter> before = state.installedPrinters();
    QList<InstalledPrinter> after = before;
    for (InstalledPrinter& printer : after) {
        using enum NetworkLiveness::Queue;
        m_liveness.judge(printer, m_states.value(printer.name).status == offline ? stopped : enabled, answeredIPs);
    }
    publish(before, after);
}

void PrinterStatuses::publish(const QList<InstalledPrinter>& before, const QList<InstalledPrinter>& after) const {
    if (after == before)
        return;

    QList<InstalledPrinter> merged;
    m_context.queues.state.editInstalledPrinters([&](QList<InstalledPrinter>& current) {
        for (qsizetype index = 0; index < after.size(); ++index) {
            const auto row = std::ranges::find(current, after[index].name, &InstalledPrinter::name);
            if (row == current.end())
                continue;
            if (after[index].status != before[index].status)
                row->status = after[index].status;
            if (after[index].displayName != before[index].displayName)
                row->displayName = after[index].displayName;
            if (after[index].stopReason != before[index].stopReason)
                row->stopReason = after[index].stopReason;
        }
        merged = current;
    });

    m_context.lookupTable.updateStatus(merged);
}

}
