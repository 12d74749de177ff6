/*
 * Loads the printers when the content appears, makes sure one is selected, and then refreshes list
 * and status on a repeating timer until the content disappears.
 */
#include "ui/shell/model/ContentModel.h"

#include "installer/DriverInstaller.h"
#include "printer/PrinterManager.h"
#include "support/RemoteBus.h"

namespace corvane {

namespace {

constexpr Duration refreshInterval = 5s;

}

ContentModel::ContentModel(AppServices services) : m_services(services), m_timer(services.runtime.clock) {
    // The setup page takes the request itself, also while it is hidden.
    connect(&services.remoteBus, &RemoteBus::openSettings, this, [this] { selectTab(Tab::printers); });
}

void ContentModel::appear() {
    readSelectedPrinter();
    // The first tick comes one interval later, since readSelectedPrinter has already started a
    // load.
    m_timer.startRepeating(refreshInterval, refreshInterval, [this] { refresh(); });
}

QCoro::Task<> ContentModel::readSelectedPrinter() {
    const auto self = keepAlive();
    co_await loadPrinters();
    // Status and configuration are read after the load, because loading may be what selects a
    // printer.
    co_await m_services.printerManager.getCurrentStatus();
    co_await m_services.printerManager.parseAllConfig();
}

QCoro::Task<> ContentModel::refresh() {
    const auto self = keepAlive();
    co_await loadPrinters();
    co_await m_services.installer.refreshInstalledPrintersStatus();
}

QCoro::Task<> ContentModel::loadPrinters() {
    PrinterManager& manager = m_services.printerManager;
    co_await manager.loadPrinters();
    // Steps in only when nothing is selected, so a refresh does not override the user's choice.
    // With an empty list the selection becomes noSelection.
    if (manager.selectedPrinter().isEmpty() || manager.selectedPrinter() == PrinterManager::noSelection)
        manager.selectPrinter(manager.printers().value(0, PrinterManager::noSelection));
}

}
