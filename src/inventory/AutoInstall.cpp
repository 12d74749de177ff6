/*
 * Gives queues to printers that have none, while the lists are being rebuilt, and enters the
 * results in those same lists, so that they show without another rebuild. Printers on the USB bus
 * are checked, installed and then looked up in CUPS, and a failed install moves them to the unset
 * list. Printers that the engine serves on the network get an engine queue, whose row is written
 * from the values used to make it. If that fails, the lists stay as they are.
 */
#include "inventory/AutoInstall.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "link/EngineURI.h"
#include "link/KnownPrinters.h"

namespace corvane {

namespace {

/// The install may have taken over a queue that is listed already.
void addRow(QList<InstalledPrinter>& installed, const InstalledPrinter& printer) {
    // Rows are matched by the queue's name, not by the serial: one printer may have a USB queue
    // and a network queue, and the row of the other must stay.
    installed.removeIf([&](const InstalledPrinter& other) { return other.name == printer.name; });
    installed.append(printer);
}

// Reports an install that seemed to succeed but left no queue. Of the queues listed, only lines
// with "Velmora" are logged, cut to 300 characters in all.
void warnOfVanishedQueue(const QString& serial, const QueueList& queues) {
    QStringList lines;
    for (const CupsQueue& queue : queues)
        lines.append(queue.line());
    Logger::warn("Installer", compose("USB auto-install: lpadmin exit 0 for {} but lpstat does not list the queue — "
                                      "CUPS may have rejected the PPD/URI silently; lpstat -v: {}",
                                      serial, lines.filter("Velmora").join(" | ").left(300)));
}

// The stored list of known networks decides if it has the serial. Otherwise the serial's last
// letter does: a "W" or "w" means WiFi, anything else Ethernet.
QString servedConnection(const QString& serial, const Paths& paths) {
    const QList<KnownNetwork> known = KnownNetworkStore::load(KnownNetworkStore::path(paths));
    const auto row = std::ranges::find(known, serial, &KnownNetwork::serial);
    const bool isWiFi = row != known.end() ? row->isWiFi : serial.endsWith(u'W', Qt::CaseInsensitive);
    return isWiFi ? "WiFi" : "Ethernet";
}

}

void AutoInstall::installUSBPrinters(const QList<PrinterInfo>& bus, const QueueStates& states,
                                     PrinterLists& lists) const {
    const DeviceValidation& devices = m_context.runtime.configuration.devices;
    for (const PrinterInfo& attached : bus) {
        const QString& serial = attached.serialNumber;
        // Both must hold: the USB identifiers of the device and a serial of the right form.
        // Everything after this uses the serial to find the model, the queue and the row.
        if (!devices.isVelmoraHardware(attached.vid, attached.pid) || !devices.isValidVelmoraSerialNumber(serial))
            continue;
        // Checked against the list that this loop itself extends, so a row added for one device
        // counts for the next.
        if (std::ranges::any_of(lists.installed, [&](const auto& printer) { return isUSBQueueOf(printer, serial); }))
            continue;

        const QString model = detectModel(serial);
        // There are three outcomes. A failed install goes to the unset list, and a confirmed one
        // to the installed list. One that CUPS accepted but does not list gets no row in either;
        // `confirmUSB` has then logged a warning.
        if (!installUSB(model, serial)) {
            lists.unset.append({.model = model, .connectionType = "USB", .serialNumber = serial});
        } else if (const auto printer = confirmUSB(model, serial, states)) {
            addRow(lists.installed, *printer);
        }
    }
}

// Two kinds of queue count. One is a USB row with this serial and a name that begins with
// "Velmora-"; the other is an engine queue, known by its device URI, whatever its name.
bool AutoInstall::isUSBQueueOf(const InstalledPrinter& printer, const QString& serial) const {
    if (printer.serialNumber == serial && printer.connectionType == "USB" && printer.name.startsWith("Velmora-"))
        return true;
    const auto engine = m_context.queues.cups.engines.sharedEngineInfo(printer.deviceURI);
    return engine && engine->isLocal(serial, "usb");
}

bool AutoInstall::installUSB(const QString& model, const QString& serial) const {
    InstallerLog& log = m_context.queues.log;
    // Asked before anything is changed in CUPS. A missing PPD and a failed install look the same
    // to the caller, which needs only the row for the unset list; the log tells them apart.
    if (!m_context.queues.drivers.hasPPD(model)) {
        log.log(compose("USB auto-install: PPD not found for {} ({}) — adding to Needing Setup.", serial, model));
        return false;
    }
    log.log(compose("USB auto-install: Installing driver for {} ({})...", serial, model));
    const bool isInstalled = m_context.queues.installation.installUSBDriver(model, serial);
    if (!isInstalled)
        log.log(compose("USB auto-install: lpadmin failed for {} — adding to Needing Setup.", serial));
    return isInstalled;
}

std::optional<InstalledPrinter> AutoInstall::confirmUSB(const QString& model, const QString& serial,
                                                        const QueueStates& states) const {
    QueueServices& queues = m_context.queues;
    // The queues are listed afresh, because the lists of this rebuild are older than the new
    // queue. If CUPS cannot be asked, the list is empty and the queue counts as not found.
    const QueueList listed = queues.cups.tools.listQueues().value_or(QueueList());
    const auto name = queues.cups.ownership.findExistingDriver(listed, model, serial);
    const auto queue = name ? findQueue(listed, *name) : std::nullopt;
    if (!queue) {
        warnOfVanishedQueue(serial, listed);
        return std::nullopt;
    }

    // The queue was made after the rebuild read the descriptions, and the naming rule, asked now, would count it as
    // taken by another printer: only CUPS knows the name that it was given.
    const QueueStates made = readQueueStates(queues.cups.tools).value_or(states);
    QString displayName = made.value(queue->name).description;
    // Reached when the queue has no description, or when the fresh read failed and the older
    // `states`, which do not know the new queue, stand in. The naming rule then supplies a name,
    // so that the row is not left blank.
    if (displayName.isEmpty())
        displayName = queues.naming.printerQueueNames(listed, model, serial, "USB").displayName;
    queues.log.log(compose("USB auto-install: Confirmed as {} display=\"{}\" — folded into this refresh cycle.",
                           queue->name, displayName));
    // The name and URI are those that CUPS lists, not those that were asked for. The printer is
    // put down as online because it was just found on the bus.
    return InstalledPrinter{.name = queue->name,
                            .displayName = displayName,
                            .connectionType = "USB",
                            .model = model,
                            .status = PrinterConnectionStatus::online,
                            .serialNumber = serial,
                            .deviceURI = queue->uri};
}

// Does nothing unless the engine answers. The map goes from address to serial, so one serial may
// come up under two addresses; the check reads the list that the loop extends, and so sees a queue
// made for the first.
void AutoInstall::installServedPrinters(QList<InstalledPrinter>& installed) const {
    if (!m_context.queues.engine.isAnswering())
        return;
    const QMap<QString, QString> served = m_context.queues.engine.servingLanIPs();
    for (const auto& [ip, serial] : served.asKeyValueRange()) {
        if (!needsNetworkQueue(serial, installed))
            continue;
        if (const auto printer = installServed(serial, ip))
            addRow(installed, *printer);
    }
}

// A USB row does not stand in the way, as only a row on the network counts. Nor is a queue made
// while one that bears the last six characters of the serial waits for deletion: otherwise the
// rebuild would bring back what is just being removed.
bool AutoInstall::needsNetworkQueue(const QString& serial, const QList<InstalledPrinter>& installed) const {
    const auto isItsQueue = [&](const InstalledPrinter& row) { return row.serialNumber == serial && isOnNetwork(row); };
    const auto namesIt = [&](const QString& queue) { return queue.contains(serial.right(6)); };
    return m_context.runtime.configuration.devices.isValidVelmoraSerialNumber(serial) &&
           std::ranges::none_of(installed, isItsQueue) &&
           std::ranges::none_of(m_context.queues.removal.pendingDeletionQueues(), namesIt);
}

std::optional<InstalledPrinter> AutoInstall::installServed(const QString& serial, const QString& ip) const {
    const QString model = detectModel(serial);
    const QString connection = servedConnection(serial, m_context.runtime.paths);
    const auto names = m_context.queues.naming.printerQueueNames(model, serial, connection);
    // This form of `printerQueueNames` may give nothing, and then no install is tried. The
    // location is the address at which the engine serves the printer.
    if (!names || !m_context.queues.installation.installEngineQueue({.name = names->queueName,
                                                                     .description = names->displayName,
                                                                     .serial = serial,
                                                                     .transport = "lan",
                                                                     .location = ip}))
        return std::nullopt;

    m_context.queues.log.log(
        compose("Network auto-install (engine-served): {} for {} at {} — folded into this refresh cycle.",
                names->queueName, serial, ip));
    // Filled from the request and not read back from CUPS, unlike the row of `confirmUSB`. The URI
    // is formed from the same serial and the same "lan" transport that the queue was made with, so
    // those two places must change together.
    return InstalledPrinter{.name = names->queueName,
                            .displayName = names->displayName,
                            .connectionType = connection,
                            .ipAddress = ip,
                            .model = model,
                            .status = PrinterConnectionStatus::online,
                            .serialNumber = serial,
                            .deviceURI = EngineURI{serial, "lan"}.localURI()};
}

}
