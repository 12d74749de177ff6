/// The printer setup page: the quick actions, the banners and the two tables, with the sheets and the settings panel
/// that open from them.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/model/AppServices.h"

#include <QWidget>

#include <memory>

namespace corvane {

class FloatingPanelController;
class SetupPageModel;

class PrinterInstallationView : public QWidget {
public:
    static constexpr char settingsPanelID[] = "more-settings";

    PrinterInstallationView(AppServices services, FloatingPanelController& panels);

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QLayout* quickActionsSection() const;
    [[nodiscard]] QDialog* makeReconnectSheet() const;
    [[nodiscard]] QDialog* makeBluetoothSetupSheet() const;
    [[nodiscard]] QDialog* makeFixGuideSheet() const;
    void showSettingsPanel(const InstalledPrinter& printer);

    const std::shared_ptr<SetupPageModel> m_model;
    FloatingPanelController& m_panels;
    SheetPresenter m_reconnectSheet;
    SheetPresenter m_bluetoothSetupSheet;
    SheetPresenter m_fixGuideSheet;
};

}
