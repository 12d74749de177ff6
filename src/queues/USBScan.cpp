#include "queues/USBScan.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "link/USBPrinterLib.h"
#include "queues/InstallerLog.h"
#include "queues/InstallerState.h"
#include "queues/QueueCore.h"
#include "queues/QueueInstallation.h"
#include "queues/VendorDrivers.h"

#include <algorithm>

namespace corvane {

QCoro::Task<> USBScan::scanAndInstallUSB() {
    m_with.state.beginScan();
    m_with.state.finishScan(co_await onWorker([this] { return scan(); }));
}

QList<PrinterInstallResult> USBScan::scan() {
    m_with.log.log("Starting USB printer scan...");
    const QList<PrinterInfo> printers = m_with.usb.printlist(std::nullopt);
    m_with.log.log(compose("Found {} USB device(s).", printers.size()));

    QList<PrinterInstallResult> rows;
    for (const PrinterInfo& printer : printers) {
        if (isGenuine(printer))
            rows.append(install(printer.serialNumber));
    }
    m_with.log.log(rows.isEmpty() ? "No Velmora USB printers found."
                                  : compose("USB scan complete. {}/{} printer(s) processed successfully.",
                                            std::ranges::count_if(rows, &PrinterInstallResult::success), rows.size()));
    return rows;
}

bool USBScan::isGenuine(const PrinterInfo& printer) {
    m_with.log.log(compose("Checking device: VID=0x{} PID=0x{} SN={}", hexDigits(printer.vid, 4),
                           hexDigits(printer.pid, 4), printer.serialNumber));
    if (!m_with.devices.isVelmoraHardware(printer.vid, printer.pid)) {
        m_with.log.log("  → Not Velmora hardware. Skipping.");
        return false;
    }
    m_with.log.log("  → Velmora hardware confirmed.");
    if (!m_with.devices.isValidVelmoraSerialNumber(printer.serialNumber)) {
        m_with.log.log(compose("  → Invalid serial number: {}. Skipping.", printer.serialNumber));
        return false;
    }
    m_with.log.log("  → Serial number validated.");
    return true;
}

PrinterInstallResult USBScan::install(const QString& serial) {
    PrinterInstallResult row{.serialNumber = serial, .model = detectModel(serial), .connectionType = "USB"};
    m_with.log.log("  → Model: " + row.model);
    if (!m_with.drivers.hasPPD(row.model)) {
        m_with.log.log(compose("  → PPD not found: {}. Skipping.", m_with.drivers.ppdPath(row.model)));
        row.action = "Failed";
        row.message = "PPD file not found: " + VendorDrivers::ppdFileName(row.model);
        return row;
    }

    const auto queues = m_with.cups.tools.listQueues();
    const auto existing = m_with.cups.ownership.findExistingDriver(queues.value_or(QueueList()), row.model, serial);
    row.action = existing ? "Updated" : "Installed";
    row.driverName = existing.value_or("Velmora-" + row.model);
    if (queues) {
        m_with.log.log(existing ? compose("  → Already installed as {}. Updating...", *existing)
                                : "  → Not installed. Installing...");
        row.success = m_with.installation.installUSBDriver(row.model, serial, existing);
    }
    row.message = row.success ? row.action + " successfully" : "Installation failed";
    m_with.log.log(row.success ? compose("  → {} as {}.", row.message, row.driverName) : "  → Installation failed.");
    return row;
}

}
