#include "ui/settings/model/QueueTools.h"

#include "core/Compose.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "inventory/InventoryContext.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"

namespace corvane {

void QueueTools::openRename() {
    setRenameText(m_window->effectiveDisplayName());
    change(m_showRename, true);
}

QCoro::Task<> QueueTools::renamePrinter(QString newName) {
    const auto self = keepAlive();
    DriverInstaller& installer = m_window->target.services.installer;
    const QString queue = m_window->printer().name;
    closeRename();

    const bool isRenamed = co_await onWorker([&] {
        // `lpadmin -p` would bring a queue that has been removed meanwhile back, as one that prints nowhere.
        CupsTools& cups = installer.queues.cups.tools;
        return cups.queueURI(queue) && cups.lpadmin({"-p", queue, "-D", newName}).succeeded();
    });
    if (!isRenamed) {
        m_window->showResult("Failed to rename printer.");
        co_return;
    }
    installer.log(compose("Renamed printer {} → {}", queue, newName));
    m_window->setLiveDisplayName(newName);
    m_window->showResult(compose("Printer renamed to \"{}\".", newName));
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::run);
}

QCoro::Task<> QueueTools::askToDelete() {
    const auto self = keepAlive();
    const InstalledPrinter& printer = m_window->printer();
    const SystemWords& words = SystemWords::here();
    QString question = compose("Are you sure you want to remove \"{}\" from this {}?", m_window->effectiveDisplayName(),
                               words.computer);
    // The bus itself, as the refresh after the deletion sees it, rather than the list's status, which may lag behind.
    if (*words.comesBackOnUSB && printer.connectionType == "USB" &&
        co_await m_window->target.services.printerManager.serialOnUSBBus(printer.serialNumber)) {
        question += ' ' + QString(words.comesBackOnUSB);
    } else if (*words.comesBackOnNetwork && isOnNetwork(printer) && printer.status == PrinterConnectionStatus::online) {
        question += ' ' + QString(words.comesBackOnNetwork);
    }
    m_window->confirm(question, [this, self] { deletePrinter(); });
}

QCoro::Task<> QueueTools::deletePrinter() {
    const auto self = keepAlive();
    DriverInstaller& installer = m_window->target.services.installer;
    const QString queue = m_window->printer().name;

    if (!(co_await installer.lpadmin({"-x", queue})).succeeded()) {
        m_window->showResult("Failed to remove printer. You may need administrator privileges.");
        co_return;
    }
    installer.log("Deleted printer: " + queue);
    m_window->closeSheet();
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::run);
}

}
