/// The inventory as the windows use it, through the installer, over a fake CUPS, bus and network.
#pragma once

#include "core/Compose.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

namespace corvane::test {

class InventoryTest : public OfflineAppTest {
protected:
    using Discovery = DriverInstaller::Discovery;

    void rebuild(Discovery discovery = Discovery::skip) {
        await(clock, installer.refreshInstalledPrintersList(discovery));
        settle();
    }

    /// Five seconds after the last, as the main window asks for it.
    void statusPass(int times = 1) {
        for (int pass = 0; pass < times; ++pass) {
            clock.advance(5s);
            await(clock, installer.refreshInstalledPrintersStatus());
        }
    }

    /// Each as "<queue> <connection> <serial> <status>".
    [[nodiscard]] QStringList rows() const {
        QStringList texts;
        for (const InstalledPrinter& row : installer.state.installedPrinters())
            texts.append(compose("{} {} {} {}", row.name, row.connectionType, row.serialNumber, toString(row.status)));
        return texts;
    }

    [[nodiscard]] InstalledPrinter row(const QString& queue) const {
        const QList<InstalledPrinter> printers = installer.state.installedPrinters();
        const auto found = std::ranges::find(printers, queue, &InstalledPrinter::name);
        return found == printers.end() ? InstalledPrinter() : *found;
    }

    [[nodiscard]] QString status(const QString& queue) const { return toString(row(queue).status); }
    [[nodiscard]] qsizetype timesLogged(const QString& text) const { return installerLog().count(text); }
};

}
