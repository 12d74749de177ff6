#include "ui/shell/model/RestartAll.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "link/PrinterCommands.h"
#include "printer/PrinterManager.h"

#include <algorithm>

namespace corvane {

namespace {

bool isUSB(const InstalledPrinter& printer) {
    return printer.connectionType == "USB";
}

/// Without serial numbers, only the address can tell that two queues are one printer's.
bool isSamePrinter(const InstalledPrinter& first, const InstalledPrinter& second) {
    if (first.serialNumber != second.serialNumber)
        return false;
    return !first.serialNumber.isEmpty() || (!first.ipAddress.isEmpty() && first.ipAddress == second.ipAddress);
}

}

QList<InstalledPrinter> restartTargets(const QList<InstalledPrinter>& installed) {
    QList<InstalledPrinter> targets;
    for (const InstalledPrinter& printer : installed) {
        const auto known = std::find_if(targets.begin(), targets.end(),
                                        [&](const InstalledPrinter& target) { return isSamePrinter(target, printer); });
        if (known == targets.end())
            targets.append(printer);
        else if (isUSB(printer) && !isUSB(*known))
            *known = printer;
    }
    return targets;
}

QCoro::Task<> restartAllPrinters(AppServices services) {
    DriverInstaller& installer = services.installer;
    const QList<InstalledPrinter> targets = restartTargets(installer.state.installedPrinters());
    if (targets.isEmpty()) {
        installer.log("Restart All: no installed printers found.");
        co_return;
    }

    installer.log(compose("Restart All: sending restart to {} printer(s), 1 second apart…", targets.size()));
    for (const InstalledPrinter& printer : targets) {
        if (&printer != &targets.first())
            co_await services.runtime.clock.delay(1s);
        const QString address = isUSB(printer) ? QString() : printer.ipAddress;
        const Outcome sent =
            co_await services.printerManager.sendRawDataTo({printer.serialNumber, address}, restartCommand());
        installer.log(compose("{} Restart → {} [{}]", sent.ok ? "✓" : "⚠️", printer.displayName,
                              isUSB(printer) ? QString("USB") : "IP " + address));
    }
    installer.log("Restart All: all commands sent.");
}

}
