#include "inventory/Presence.h"

#include "core/Text.h"

namespace corvane {

bool isOnBus(const QList<PrinterInfo>& bus, const QString& serial) {
    return std::ranges::any_of(bus, [&](const PrinterInfo& other) { return serialsMatch(other.serialNumber, serial); });
}

Presence::Presence(InventoryContext context)
    : m_engines(context.queues.cups.engines),
      m_usbBus(context.links.usb.makersPrinters()),
      m_frozenIPs(context.links.state.frozenIPs()),
      m_shares(ShareSeenStore::load(ShareSeenStore::path(context.runtime.paths))) {}

bool Presence::isAbsent(const InstalledPrinter& printer) const {
    if (printer.connectionType == "USB")
        return !isOnBus(m_usbBus, printer.serialNumber);
    if (isOnNetwork(printer))
        return m_frozenIPs.contains(printer.ipAddress);

    const auto engine = m_engines.sharedEngineInfo(printer.deviceURI);
    if (!engine || engine->isLocalHost())
        return false;
    const auto share = m_shares.find(shareKey(engine->serial, engine->transportKey.value_or("usb")));
    return share != m_shares.end() && !share->answering;
}

}
