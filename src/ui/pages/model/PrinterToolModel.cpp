#include "ui/pages/model/PrinterToolModel.h"

#include "printer/PrinterManager.h"

namespace corvane {

namespace {

constexpr Duration reportTimeout = 3s;

}

PrinterToolModel::PrinterToolModel(AppServices services) : m_manager(services.printerManager) {
    observe(m_manager, this, [this] { emit changed(); });
}

QCoro::Task<> PrinterToolModel::appeared() {
    const auto self = keepAlive();
    co_await m_manager.loadPrinters();
    const QString chosen = selectedPrinter();
    if (chosen.isEmpty() || chosen == PrinterManager::noSelection)
        selectPrinter(m_manager.printers().value(0, PrinterManager::noSelection));
    co_await m_manager.getCurrentStatus();
    // A report that cannot be read leaves the last one on show, and a report that is read ends the edits.
    co_await m_manager.parseAllConfigEnveloped(reportTimeout);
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
    return m_manager.allConfig().value(key, fallback);
}

bool PrinterToolModel::linkIsActive(const QString& key) const {
    return m_manager.allConfig().value(key) == QLatin1String("YES");
}

void PrinterToolModel::edit(const QString& key, const QString& text) {
    m_manager.editAllConfig(key, text);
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
