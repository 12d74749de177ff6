#include "ui/pages/model/PrinterToolModel.h"

#include "printer/PrinterManager.h"

namespace corvane {

PrinterToolModel::PrinterToolModel(AppServices services) : m_manager(services.printerManager) {
    observe(m_manager, this, [this] { follow(); });
}

void PrinterToolModel::follow() {
    if (m_report != m_manager.allConfig())
        m_config = m_report = m_manager.allConfig();
    emit changed();
}

QCoro::Task<> PrinterToolModel::appeared() {
    const auto self = keepAlive();
    co_await m_manager.loadPrinters();
    // Chosen anew even when it stays: another window may have turned the hub to its own printer.
    const QString chosen = selectedPrinter();
    selectPrinter(chosen == PrinterManager::noSelection || chosen.isEmpty() ? choices().value(1, chosen) : chosen);
    co_await m_manager.getCurrentStatus();
    if (const auto report = co_await m_manager.parseAllConfigEnveloped(3s))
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

std::optional<QString> PrinterToolModel::networkConnection() const {
    if (selectedPrinter().contains(u'W'))
        return "WiFi";
    if (selectedPrinter().contains(u'E'))
        return "Ethernet";
    return std::nullopt;
}

QString PrinterToolModel::value(const QString& key, const QString& fallback) const {
    return m_config.value(key, fallback);
}

QString PrinterToolModel::commandResult() const {
    return m_manager.commandResult();
}

void PrinterToolModel::sendCommand(const QString& command) {
    selectPrinter(selectedPrinter());
    m_manager.sendCommand(command);
}

void PrinterToolModel::clearResults() {
    m_manager.setCommandResult({});
}

}
