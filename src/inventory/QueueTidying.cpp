#include "inventory/QueueTidying.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

using Entry = PrinterLookupEntry;

constexpr QString Entry::*interfaceFields[] = {&Entry::ethernetMAC,     &Entry::wifiMAC,     &Entry::bluetoothMAC,
                                               &Entry::ethernetEnabled, &Entry::wifiEnabled, &Entry::bluetoothEnabled};

bool isEthernet(const InstalledPrinter& printer) {
    return printer.connectionType == "Ethernet";
}

}

void QueueTidying::removeDuplicates(QList<InstalledPrinter>& printers) const {
    QMap<QString, QStringList> namesByURI;
    for (const InstalledPrinter& printer : std::as_const(printers)) {
        if (!printer.deviceURI.isEmpty())
            namesByURI[printer.deviceURI].append(printer.name);
    }
    QStringList deleted;
    for (const auto& [uri, names] : namesByURI.asKeyValueRange())
        deleted += deleteAllButOne(uri, names);
    printers.removeIf([&](const InstalledPrinter& printer) { return deleted.contains(printer.name); });
}

QStringList QueueTidying::deleteAllButOne(const QString& uri, const QStringList& names) const {
    QStringList ours;
    QStringList others;
    for (const QString& name : names)
        (name.startsWith("Velmora-") ? ours : others).append(name);

    QStringList deleted;
    const auto remove = [&](const QString& name, const QString& reason) {
        m_context.queues.log.log(compose("[{}] {}", name, reason));
        m_context.queues.removal.deleteCUPSQueue(name);
        deleted.append(name);
    };

    if (!ours.isEmpty()) {
        for (const QString& name : others)
            remove(name,
                   compose("{}-auto queue for URI '{}' — Velmora queue '{}' owns this device; deleting duplicate.",
                           SystemWords::here().queueMaker, uri, ours.first()));
    }
    QStringList rivals = ours.isEmpty() ? others : ours;
    std::ranges::stable_sort(rivals, {}, &QString::size);
    const QString kept = rivals.takeFirst();
    // When a printer leaves its address to another, its queue stays there and waits for it beside the other's.
    const QString keeper = claimant(kept);
    rivals.removeIf([&](const QString& name) {
        const QString owner = claimant(name);
        return !keeper.isEmpty() && !owner.isEmpty() && !serialsMatch(owner, keeper);
    });
    for (const QString& name : rivals)
        remove(name, compose("Duplicate {} queue for URI '{}' — keeping '{}', deleting stale.",
                             ours.isEmpty() ? "non-Velmora" : "Velmora", uri, kept));
    return deleted;
}

QString QueueTidying::claimant(const QString& queue) const {
    const auto entry = m_context.lookupTable.findFirst([&](const Entry& candidate) {
        return !candidate.serialNumber.isEmpty() && candidate.printerName.compare(queue, Qt::CaseInsensitive) == 0;
    });
    return entry ? entry->serialNumber : QString();
}

void QueueTidying::removeDisabledInterfaces(QList<InstalledPrinter>& printers) const {
    QList<InstalledPrinter> kept;
    for (const InstalledPrinter& printer : std::as_const(printers)) {
        if (!isInterfaceDisabled(printer)) {
            kept.append(printer);
            continue;
        }
        m_context.queues.log.log(
            compose("[{}] {} confirmed disabled — removing stale CUPS queue.", printer.name, printer.connectionType));
        m_context.queues.cups.tools.lpadmin({"-x", printer.name});
    }
    printers = kept;
}

bool QueueTidying::isInterfaceDisabled(const InstalledPrinter& printer) const {
    if (!isOnNetwork(printer))
        return false;
    const auto entry = m_context.lookupTable.find(printer.serialNumber, printer.connectionType);
    return entry && entry->propertiesVerified &&
           (isEthernet(printer) ? entry->ethernetEnabled : entry->wifiEnabled).toUpper() == "NO";
}

void QueueTidying::adoptOrphans(QList<InstalledPrinter>& printers) const {
    for (InstalledPrinter& printer : printers) {
        if (!printer.serialNumber.isEmpty() || !isOnNetwork(printer))
            continue;
        if (const auto owner = uniqueOwner(printer.model, printer.connectionType, m_context.lookupTable.entries()))
            adopt(printer, *owner);
    }
}

void QueueTidying::adopt(InstalledPrinter& printer, const QString& owner) const {
    printer.serialNumber = owner;
    Entry entry =
        Entry::fromInstalledPrinter(printer, m_context.runtime.configuration.devices, m_context.runtime.clock.now());
    const auto overUSB = m_context.lookupTable.findFirst([&](const Entry& other) {
        return other.serialNumber == owner && other.connectionType == RegistryConnection::usb;
    });
    if (overUSB) {
        for (const auto field : interfaceFields)
            entry.*field = (*overUSB).*field;
        entry.propertiesVerified = overUSB->propertiesVerified;
    }
    m_context.lookupTable.upsert(entry);
    printer.macAddress = isEthernet(printer) ? entry.ethernetMAC : entry.wifiMAC;

    m_context.queues.log.log(compose("[{}] orphan {} queue adopted by {} (only {} with {} enabled).", printer.name,
                                     printer.connectionType, owner, printer.model, printer.connectionType));
}

}
