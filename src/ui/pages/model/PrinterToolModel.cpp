#include "ui/pages/model/PrinterToolModel.h"

#include "printer/PrinterManager.h"

namespace corvane {

namespace {

constexpr Duration reportTimeout = 3s;

}

PrinterToolModel::PrinterToolModel(AppServices services) : m_manager(services.printerManager) {
    observe(m_manager, this, [this] { follow(); });
}

void PrinterToolModel::follow() {
    // A report read by anyone replaces the page's edits; any other change of the hub leaves them.
    if (m_report != m_manager.allConfig())
        m_config = m_report = m_manager.allConfig();
    emit changed();
}

QCoro::Task<> PrinterToolModel::appeared() {
    const auto self = keepAlive();
    co_await m_manager.loadPrinters();
    const QString chosen = selectedPrinter();
    if (chosen.isEmpty() || chosen == PrinterManager::noSelection)
        selectPrinter(m_manager.printers().value(0, PrinterManager::noSelection));
    co_await m_manager.getCurrentStatus();
    // Also when the report reads as the last one did: the page's edits end with each read.
    if (const auto report = co_await m_manager.parseAllConfigEnveloped(reportTimeout))
        change(m_config, *report);
}

QStringList PrinterToolModel::choices() const {
    return QStringList(PrinterManager::noSelection) + m_manager.printers();
}

QString PrinterToolModel::selectedPrinter() const {
    return m_manager.selectedPrinter();
}

void PrinterToolModel::selectPrinter(const QString& serial) {
    m_manager.selectPrinter(serial);
}

QString PrinterToolModel::status() const {
    return m_manager.status();
}

QString PrinterToolModel::value(const QString& key, const QString& fallback) const {
    return m_config.value(key, fallback);
}

std::optional<QString> PrinterToolModel::networkConnection() const {
    if (selectedPrinter().contains(u'W'))
        return "WiFi";
    if (selectedPrinter().contains(u'E'))
        return "Ethernet";
    return std::nullopt;
}

QString PrinterToolModel::commandResult() const {
    return m_manager.commandResult();
}

void PrinterToolModel::sendCommand() {
    // Another window may have turned the hub to a printer of its own since the user chose this one.
    selectPrinter(selectedPrinter());
    m_manager.sendCommand(m_commandInput);
}

void PrinterToolModel::clearResults() {
    m_manager.setCommandResult({});
}

}
