/// The printer tool page's state over the command hub: the USB printer chosen in its header, that printer's status
/// and report, the sub-tab shown and the command console. Made by the page each time it is shown; main thread only.
#pragma once

#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class PrinterToolModel : public ViewModel {
public:
    enum class SubTab { settings, network, command };

    /// The Label Type menu's entries; the empty one stands for a report that names none.
    static inline const QStringList labelTypes{"", "GAP", "BLACK MARK", "CONTINUOUS (T)"};

    explicit PrinterToolModel(AppServices services);

    /// Each time the page is shown: lists the printers, chooses the first when none is chosen, and reads the current
    /// printer's status and report. The steps run one after another.
    QCoro::Task<> appeared();

    [[nodiscard]] SubTab selectedSubTab() const { return m_selectedSubTab; }
    void selectSubTab(SubTab tab) { change(m_selectedSubTab, tab); }

    // The header.

    /// "None", then the serial numbers in the hub's order.
    [[nodiscard]] QStringList choices() const;
    [[nodiscard]] QString selectedPrinter() const;
    /// Starts no query: the values shown stay those of the last read until the page is shown again.
    void selectPrinter(const QString& serial);
    [[nodiscard]] QString status() const;
    /// Only "On" is; a printer that is printing is busy, not ready.
    [[nodiscard]] bool statusIsOn() const { return status() == QLatin1String("On"); }

    // The Settings sub-tab.

    [[nodiscard]] QString value(const QString& key, const QString& fallback) const;
    /// That link is on: exactly "YES", as the report writes it.
    [[nodiscard]] bool linkIsActive(const QString& key) const;
    /// Into the hub's report in memory: it goes neither to the printer nor to disk, and lasts until the next report is
    /// read, by this page or by anyone else.
    void edit(const QString& key, const QString& text);

    // The Network sub-tab.

    /// "WiFi" or "Ethernet", going by the capital letters of the chosen serial; nothing for a model without a network.
    [[nodiscard]] std::optional<QString> networkConnection() const;

    // The Command sub-tab.

    [[nodiscard]] const QString& commandInput() const { return m_commandInput; }
    void setCommandInput(const QString& text) { change(m_commandInput, text); }
    [[nodiscard]] QString commandResult() const;
    /// Sends the input as it stands, to the printer chosen in the header. Each call is a send of its own; outcomes come
    /// in the order the printer answers.
    void sendCommand();
    void clearResults();

private:
    PrinterManager& m_manager;
    SubTab m_selectedSubTab = SubTab::settings;
    QString m_commandInput;
};

}
