/*
 * Sends the restart command to the restart targets one after another, pausing in between, and logs
 * how each sending went. A failed sending is logged and the loop goes on to the next printer.
 */
#include "ui/shell/model/RestartAll.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "link/PrinterCommands.h"
#include "printer/PrinterManager.h"
#include "printer/RestartTargets.h"

namespace corvane {

QCoro::Task<> restartAllPrinters(AppServices services) {
    DriverInstaller& installer = services.installer;
    const QList<InstalledPrinter> targets = restartTargets(installer.state.installedPrinters());
    if (targets.isEmpty()) {
        installer.log("Restart All: no installed printers found.");
        co_return;
    }

    installer.log(compose("Restart All: sending restart to {} printer(s), 1 second apart…", targets.size()));
    for (const InstalledPrinter& printer : targets) {
        // Compares addresses within the list to skip the pause before the first printer: three
        // printers make two pauses.
        if (&printer != &targets.first())
            co_await services.runtime.clock.delay(1s);
        const bool isUSB = printer.connectionType == "USB";
        // A USB printer is sent to by serial number alone, even when its record also has an IP
        // address.
        const QString address = isUSB ? QString() : printer.ipAddress;
        const Outcome sent =
            co_await services.printerManager.sendRawDataTo({printer.serialNumber, address}, restartCommand());
        installer.log(compose("{} Restart → {} [{}]", sent.ok ? "✓" : "⚠️", printer.displayName,
                              isUSB ? QString("USB") : "IP " + address));
    }
    installer.log("Restart All: all commands sent.");
}

}
