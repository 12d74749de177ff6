/// The setup page's one-shot scan: gives each of the maker's printers on USB a working queue, and reports one row for
/// each. Started on the main thread.
#pragma once

#include "core/PrinterRecords.h"
#include "queues/InstallerRecords.h"

#include <QCoroTask>
#include <QList>

namespace corvane {

class InstallerLog;
class InstallerState;
class QueueInstallation;
class USBPrinterLib;
class VendorDrivers;
struct QueueCore;

class USBScan {
public:
    struct Collaborators {
        const DeviceValidation& devices;
        const USBPrinterLib& usb;
        InstallerState& state;
        InstallerLog& log;
        QueueCore& cups;
        const VendorDrivers& drivers;
        QueueInstallation& installation;
    };

    explicit USBScan(Collaborators collaborators) : m_with(collaborators) {}

    QCoro::Task<> scanAndInstallUSB();

private:
    [[nodiscard]] QList<PrinterInstallResult> scan();
    [[nodiscard]] bool isGenuine(const PrinterInfo& printer);
    [[nodiscard]] PrinterInstallResult install(const QString& serial);

    const Collaborators m_with;
};

}
