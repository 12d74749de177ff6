#include "inventory/PrinterRows.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "queues/ConnectionIdentity.h"
#include "queues/DeviceURI.h"
#include "queues/QueueOwnership.h"
#include "queues/ShareDisplay.h"

namespace corvane {

namespace {

using Entry = PrinterLookupEntry;

constexpr char shareConnection[] = "IPP";
constexpr qsizetype shortestSerial = 10;

struct ModelRule {
    const char* model;
    const char* serialPrefix;
};

constexpr ModelRule modelRules[] = {{"7731M", "7731M"}, {"7731W", "7731W"}, {"9902F", "9902"}, {"7731HG", "7731H"}};

QString modelOf(const QString& queueName, const QString& serial) {
    for (const auto& [model, serialPrefix] : modelRules) {
        if (queueName.contains(model) || serial.startsWith(serialPrefix))
            return model;
    }
    return "7731R";
}

QString spokenName(QString queueName) {
    return queueName.replace(u'-', u' ').replace(u'_', u' ');
}

}

InstalledPrinter PrinterRows::row(const CupsQueue& queue, const QueueState& state) const {
    InstalledPrinter printer{.name = queue.name,
                             .displayName = state.description.isEmpty() ? spokenName(queue.name) : state.description,
                             .status = state.status,
                             .deviceURI = queue.uri,
                             .stopReason = state.stopReason};
    identify(printer, state.description);
    printer.model = modelOf(queue.name, printer.serialNumber);

    if (printer.connectionType == shareConnection)
        showAsShare(printer);
    else if (printer.macAddress.isEmpty())
        printer.macAddress = registryMAC(printer);
    return printer;
}

InstalledPrinter PrinterRows::discoveredRow(const CupsQueue& queue, const QString& description) const {
    InstalledPrinter printer{.name = queue.name,
                             .displayName = description,
                             .connectionType = "Ethernet",
                             .model = modelOf(queue.name, {}),
                             .status = PrinterConnectionStatus::online,
                             .deviceURI = queue.uri};
    if (description.isEmpty()) {
        const auto entry = m_context.lookupTable.findByQueueName(queue.name);
        printer.displayName = entry && !entry->displayName.isEmpty() ? entry->displayName : spokenName(queue.name);
    }

    if (queue.uri.startsWith("socket://")) {
        printer.ipAddress = uriHost(queue.uri).value_or(QString());
        if (!identifyWaiting(printer)) {
            printer.serialNumber = registrySerialAt(printer.ipAddress);
            printer.connectionType = classifyNetworkConnection(queue.name, printer.serialNumber,
                                                               m_context.lookupTable.findByIP(printer.ipAddress));
        }
    } else if (queue.uri.startsWith("usb://")) {
        printer.connectionType = "USB";
        printer.serialNumber = usbSerial(queue.uri).value_or(QString());
    }
    if (!printer.serialNumber.isEmpty())
        printer.macAddress = registryMAC(printer);

    if (const auto engine = m_context.queues.cups.engines.resolveSharedEngineInfo(queue.uri))
        identifyThroughEngine(printer, *engine);
    if (printer.connectionType == shareConnection)
        showAsShare(printer);
    return printer;
}

void PrinterRows::identify(InstalledPrinter& printer, const QString& description) const {
    const QString& uri = printer.deviceURI;
    if (uri.startsWith("usb://")) {
        printer.connectionType = "USB";
        printer.serialNumber = usbSerial(uri).value_or(QString());
    } else if (uri.startsWith("socket://")) {
        printer.ipAddress = uriHost(uri).value_or(QString());
        if (!identifyWaiting(printer)) {
            const auto entryAtAddress = m_context.lookupTable.findByIP(printer.ipAddress);
            printer.serialNumber = recoverNetworkSerial(printer);
            printer.connectionType = classifyNetworkConnection(printer.name, printer.serialNumber, entryAtAddress);
        }
    } else if (const auto engine = m_context.queues.cups.engines.resolveSharedEngineInfo(uri)) {
        identifyThroughEngine(printer, *engine);
        if (!engine->isLocalHost())
            m_context.queues.log.log(compose("[{}] engine share → '{}' host={} ip={} mac={} serial={} via={}",
                                             printer.name, sharedDisplayName(description), engine->host,
                                             printer.ipAddress, orDash(printer.macAddress), engine->serial,
                                             engine->transportKey.value_or("auto")));
    } else if (uri.startsWith("ipp://")) {
        printer.connectionType = "Bonjour";
        printer.ipAddress = uriHost(uri).value_or(QString());
        if (const QString last = uri.section(u'/', 3).section(u'/', -1); last.size() >= shortestSerial)
            printer.serialNumber = last;
    } else if (uri.startsWith("bluetooth://") || uri.startsWith("velble://")) {
        identifyBluetooth(printer);
    } else {
        printer.connectionType = "Other";
    }
}

void PrinterRows::identifyBluetooth(InstalledPrinter& printer) const {
    const QString address = printer.deviceURI.section("://", 1);
    printer.connectionType = "Bluetooth";
    printer.macAddress = normalizeMac(address);
    if (printer.macAddress.isEmpty())
        printer.macAddress = address.toUpper().replace(u':', u'-');

    const auto owner = m_context.lookupTable.findFirst([&](const Entry& entry) {
        return !entry.serialNumber.isEmpty() && !entry.bluetoothMAC.isEmpty() &&
               normalizeMac(entry.bluetoothMAC) == printer.macAddress;
    });
    if (owner)
        printer.serialNumber = owner->serialNumber;
}

void PrinterRows::identifyThroughEngine(InstalledPrinter& printer, const SharedEngineInfo& engine) const {
    printer.serialNumber = engine.serial;
    if (engine.isLocalHost()) {
        const ConnectionIdentity identity =
            localEngineIdentity(engine.serial, engine.transportKey, m_context.lookupTable.entries(),
                                m_context.queues.engine, m_context.runtime.paths);
        printer.connectionType = identity.connectionType;
        printer.ipAddress = identity.ip;
        return;
    }
    const SharedEngines::HostAddress host = m_context.queues.cups.engines.sharedHostAddress(engine);
    printer.connectionType = shareConnection;
    printer.ipAddress = host.ip;
    printer.macAddress = host.mac;
}

QString PrinterRows::recoverNetworkSerial(const InstalledPrinter& printer) const {
    if (QString serial = registrySerialAt(printer.ipAddress); !serial.isEmpty())
        return serial;

    const auto named = m_context.lookupTable.findFirst(
        [&](const Entry& entry) { return entry.printerName == printer.name && !entry.serialNumber.isEmpty(); });
    if (!named)
        return serialByNeighbourMAC(printer);

    if (named->ipAddress != printer.ipAddress) {
        m_context.lookupTable.updateEntry(named->id(), [&](Entry& entry) {
            entry.ipAddress = printer.ipAddress;
            entry.lastUpdated = m_context.runtime.clock.now();
        });
        m_context.queues.log.log(compose("[{}] lookup row ip {} → {} (DHCP change) — serial {} kept.", printer.name,
                                         named->ipAddress, printer.ipAddress, named->serialNumber));
    }
    return named->serialNumber;
}

QString PrinterRows::serialByNeighbourMAC(const InstalledPrinter& printer) const {
    const auto address = IPv4Address::parse(printer.ipAddress);
    const auto mac = address ? m_context.platform.network.arpMAC(*address) : std::nullopt;
    if (!mac)
        return {};
    const auto owner = m_context.lookupTable.findFirst([&](const Entry& entry) {
        return !entry.serialNumber.isEmpty() && (macKey(entry.ethernetMAC) == *mac || macKey(entry.wifiMAC) == *mac);
    });
    if (!owner)
        return {};
    m_context.queues.log.log(compose("[{}] serial {} resolved via ARP MAC {} for {}.", printer.name,
                                     owner->serialNumber, *mac, printer.ipAddress));
    return owner->serialNumber;
}

bool PrinterRows::identifyWaiting(InstalledPrinter& printer) const {
    const auto named = m_context.lookupTable.findFirst([&](const Entry& entry) {
        return !entry.serialNumber.isEmpty() && isNetworkEntry(entry) &&
               entry.printerName.compare(printer.name, Qt::CaseInsensitive) == 0;
    });
    const QString atAddress = registrySerialAt(printer.ipAddress);
    if (!named || atAddress.isEmpty() || serialsMatch(named->serialNumber, atAddress))
        return false;
    // The address is the other printer's now: neither this row nor the registry may give it back to this one.
    printer.serialNumber = named->serialNumber;
    printer.ipAddress.clear();
    printer.connectionType = classifyNetworkConnection(printer.name, printer.serialNumber, named);
    return true;
}

QString PrinterRows::registrySerialAt(const QString& ip) const {
    const auto entry = m_context.lookupTable.findByIP(ip);
    return entry ? entry->serialNumber : QString();
}

QString PrinterRows::registryMAC(const InstalledPrinter& printer) const {
    const auto entry = m_context.lookupTable.find(printer.serialNumber, printer.connectionType);
    if (!entry)
        return {};
    if (printer.connectionType == "WiFi")
        return entry->wifiMAC;
    if (printer.connectionType == "Bluetooth")
        return entry->bluetoothMAC;
    return printer.connectionType == "Ethernet" || !entry->ethernetMAC.isEmpty() ? entry->ethernetMAC : entry->wifiMAC;
}

void PrinterRows::showAsShare(InstalledPrinter& printer) const {
    printer.displayName = sharedDisplayName(printer.displayName);
    applyShareDisplay(printer, m_context.queues.cups.engines,
                      ShareSeenStore::load(ShareSeenStore::path(m_context.runtime.paths)),
                      m_context.lookupTable.entries());
}

}
