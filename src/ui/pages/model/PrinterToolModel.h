/// The tool page's view of the command hub: the USB printer that is chosen, its status, its report and the console.
#pragma once

#include "printer/AllConfig.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class PrinterToolModel : public ViewModel {
public:
    explicit PrinterToolModel(AppServices services);

    /// Each time the page is shown: lists the printers, and reads the chosen one's status and report.
    QCoro::Task<> appeared();

    /// "None", then the serial numbers.
    [[nodiscard]] QStringList choices() const;
    [[nodiscard]] QString selectedPrinter() const;
    void selectPrinter(const QString& serial);
    [[nodiscard]] QString status() const;

    /// "WiFi" or "Ethernet", going by the letters of the serial; nothing for a model without a network.
    [[nodiscard]] std::optional<QString> networkConnection() const;

    [[nodiscard]] QString value(const QString& key, const QString& fallback) const;
    /// Goes neither to the printer nor to disk, and lasts until the next report is read.
    void edit(const QString& key, const QString& text) { change(m_config[key], text); }

    [[nodiscard]] QString commandResult() const;
    void sendCommand(const QString& command);
    void clearResults();

private:
    void follow();

    PrinterManager& m_manager;
    AllConfig m_report; // As the hub last had it.
    AllConfig m_config; // With the page's edits.
};

}
