/// The front door to one printer's settings window: its tab, its alerts, the sheets that other folders supply, and its
/// closing. The work lives in the collaborators, each a model of its own that keeps itself alive through its flows.
#pragma once

#include "ui/settings/model/StagedEdits.h"

namespace corvane {

class FieldEditorModel;

class MoreSettingsModel : public ViewModel {
    Q_OBJECT

    PrinterTarget m_target; // Before the collaborators, which are made from it.

public:
    /// Support knows the tabs by these numbers.
    enum class Tab { tools, settings, command, printShare };
    enum class Interface { wifi, ethernet };
    enum class AfterPreflight { stay, closeWindow };

    MoreSettingsModel(AppServices services, InstalledPrinter printer);

    const PrinterTarget& target = m_target;
    const std::shared_ptr<LiveConfiguration> configuration;
    const std::shared_ptr<StagedEdits> edits;

    [[nodiscard]] const InstalledPrinter& printer() const { return target.printer; }
    /// The installed list's newer record of the same printer, for a window that is brought forward again: its status
    /// and address may have changed since. What the user has staged, and the report shown, stay.
    void adoptLatest(const InstalledPrinter& printer);

    /// The printer's name, also after a rename.
    [[nodiscard]] QString effectiveDisplayName() const;
    void setLiveDisplayName(const QString& name) { change(m_liveDisplayName, name); }
    [[nodiscard]] QString headerTitle() const;

    [[nodiscard]] Tab selectedTab() const { return m_selectedTab; }
    void selectTab(Tab tab);

    // Alerts. The save alert is that of `edits`.

    AlertModel confirmation;
    AlertModel resultAlert;
    AlertModel preflightAlert;

    /// The alert holds `action` until it is answered or the window closes.
    void confirm(const QString& message, std::function<void()> action);
    void showResult(const QString& message);
    void showPreflight(const QString& title, const QString& message, AfterPreflight after = AfterPreflight::stay);

    // Sheets.

    /// For the field that `edits` is editing.
    [[nodiscard]] std::shared_ptr<FieldEditorModel> makeFieldEditor() const;

    [[nodiscard]] bool showLabelSize() const { return m_showLabelSize; }
    void setShowLabelSize(bool isShown) { change(m_showLabelSize, isShown); }

    /// What the network set-up sheet is open for. Support is told of it.
    [[nodiscard]] const std::optional<UnsetPrinter>& networkSetup() const { return m_networkSetup; }
    void openNetworkSetup(Interface interface);
    void closeNetworkSetup();

    void uploadFirmware() { emit firmwareUploadRequested(); }

    // The window's life. Flows outlive it, so whatever they mirror to support depends on `isOpen`.

    [[nodiscard]] bool isOpen() const { return m_isOpen; }
    void windowAppeared();
    void closeSheet();
    /// The clean-up, however the window went. It runs once.
    void windowClosed();

signals:
    void closeRequested();
    /// The upload has a floating panel of its own, which is for the owner of the panels to open.
    void firmwareUploadRequested();

private:
    void mirrorToSupport() const;

    Tab m_selectedTab = Tab::tools;
    QString m_liveDisplayName;
    bool m_showLabelSize = false;
    std::optional<UnsetPrinter> m_networkSetup;
    bool m_isOpen = false;
};

}
