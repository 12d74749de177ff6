#include "inventory/PropertyQueries.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "inventory/Presence.h"
#include "inventory/USBReportRead.h"
#include "label/PrinterResolution.h"
#include "link/FirmwareHold.h"
#include "printer/ReportReader.h"
#include "registry/RegistryEdits.h"
#include "registry/ReportProperties.h"
#include "share/AllConfigCache.h"

namespace corvane {

namespace {

using Entry = PrinterLookupEntry;

constexpr int attemptsBeforeWedged = 5;

bool isUSB(const Entry& entry) {
    return entry.connectionType == RegistryConnection::usb;
}

QString labelOf(const Entry& entry) {
    return entry.serialNumber.isEmpty() ? compose("(unknown SN, IP: {})", entry.ipAddress) : entry.serialNumber;
}

}

RegistryEntries allConfigQueryPlan(RegistryEntries entries, const QList<PrinterInfo>& usbBus) {
    entries.removeIf([&](const Entry& entry) { return !isUSB(entry) && isOnBus(usbBus, entry.serialNumber); });
    std::stable_partition(entries.begin(), entries.end(), isUSB);
    return entries;
}

void PropertyQueries::autoQueryProperties() const {
    // A rebuild may start beside a slow status pass. If both freed the same busy printer, the second would take the
    // first's redirection for the queue's own URI and put that back, and every job would go to /dev/null.
    const std::scoped_lock lock(m_oneRound);
    const PrinterLookupTable& registry = m_context.lookupTable;
    const QList<PrinterInfo> usbBus = m_context.links.usb.makersPrinters();
    for (const Entry& entry : allConfigQueryPlan(registry.entriesNeedingVerification(usbBus), usbBus)) {
        const auto isJustVerified = [&](const Entry& other) {
            return other.propertiesVerified && other.serialNumber == entry.serialNumber;
        };
        // Asked at a later round, as an attempt that was not made is not counted.
        const bool isTakingFirmware =
            FirmwareHold::holds(m_context.runtime.paths, {.serial = entry.serialNumber, .ipAddress = entry.ipAddress},
                                m_context.runtime.clock.now());
        if (!isTakingFirmware && (entry.serialNumber.isEmpty() || !registry.findFirst(isJustVerified)))
            query(entry);
    }
}

bool PropertyQueries::retryUnverified() const {
    const qsizetype due = m_context.lookupTable.entriesNeedingVerification(m_context.links.usb.makersPrinters()).size();
    if (due == 0)
        return false;
    log(compose("Retry cycle: {} entries still need ALLCONFIG verification.", due));
    // Not by the entries that are still due: a failed attempt takes an entry off that list too.
    const auto verified = [this] {
        return std::ranges::count_if(m_context.lookupTable.entries(), &Entry::propertiesVerified);
    };
    const auto before = verified();
    autoQueryProperties();
    return verified() > before;
}

void PropertyQueries::query(const Entry& entry) const {
    const int attempt = entry.allconfigAttempts + 1;
    log(compose("Auto-querying ALLCONFIG for {} via {} (attempt {}/{})...", labelOf(entry), entry.connectionType,
                attempt, Entry::maxAllConfigAttempts));
    m_context.lookupTable.recordAllConfigAttempt(entry.id());

    if (!isUSB(entry) && entry.ipAddress.isEmpty())
        log(compose("Cannot query {} via {}: no IP address", labelOf(entry), entry.connectionType));
    else if (const QString report = readReport(entry); !report.isEmpty())
        accept(entry, report);
    else
        noteSilence(entry, attempt);
}

QString PropertyQueries::readReport(const Entry& entry) const {
    if (isUSB(entry))
        return USBReportRead(m_context)
            .sendAllConfigUSB(entry.serialNumber, ReportReader::plainRequest, entry.printerName)
            .value_or(QString());
    const auto report =
        m_context.links.query.allConfig(entry.ipAddress, PrinterTCPQuery::Force::no, "ALLCONFIG (TCP, background)");
    return report ? report->body : QString();
}

void PropertyQueries::accept(const Entry& entry, const QString& report) const {
    const QMap<QString, QString> values = parseAllConfigResponse(report, PrinterResolution::dpi(entry.model));
    // The serial becomes a file's name, and anything on the network may have sent it.
    const QString serial = Files::isPlainFileName(values["Serial"]) ? values["Serial"] : entry.serialNumber;

    AllConfigCache(m_context.runtime).store(serial, report);
    m_context.queues.state.clearPrinterUnresponsive(entry.serialNumber);
    m_context.queues.state.clearPrinterUnresponsive(serial);

    if (serial.isEmpty()) {
        m_context.lookupTable.updateEntry(
            entry.id(), [&](Entry& stored) { stored.applyAllConfig(values, m_context.runtime.clock.now()); });
    } else {
        if (entry.serialNumber.isEmpty())
            giveSerial(entry, serial);
        m_context.lookupTable.applyAllConfig(serial, values);
    }
    log(compose("ALLCONFIG verified for {}: WiFi={}, Ethernet={}, BT={}", serial, values.value("WiFiActive", "?"),
                values.value("EthernetActive", "?"), values.value("BluetoothActive", "?")));
}

void PropertyQueries::giveSerial(const Entry& entry, const QString& serial) const {
    m_context.lookupTable.update([&](RegistryEntries& entries) {
        const auto stored = std::ranges::find(entries, entry.id(), &Entry::id);
        if (stored == entries.end())
            return;
        // The printer may have an entry for this connection already, so this one is merged rather than renamed.
        Entry named = *stored;
        named.serialNumber = serial;
        entries.erase(stored);
        RegistryEdits::upsert(entries, named, m_context.runtime.clock.now());
    });
}

void PropertyQueries::noteSilence(const Entry& entry, int attempt) const {
    log(compose("No ALLCONFIG response from {} — will retry after 30s (attempts so far: {}/{})", labelOf(entry),
                attempt, Entry::maxAllConfigAttempts));
    if (!isUSB(entry)) {
        // More queries would only hang it further. Its next answer to discovery lifts the cap.
        m_context.lookupTable.capAllConfigAttempts(entry.id());
        log(compose("{}: not retrying over {} (R5)", labelOf(entry), entry.connectionType));
    } else if (attempt >= attemptsBeforeWedged) {
        m_context.queues.state.markPrinterUnresponsive({entry.serialNumber, entry.model, entry.connectionType});
    }
}

}
