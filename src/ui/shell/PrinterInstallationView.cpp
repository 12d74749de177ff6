#include "ui/shell/PrinterInstallationView.h"

#include "ui/guides/BluetoothFixGuideSheet.h"
#include "ui/guides/BluetoothSetupSheet.h"
#include "ui/guides/FirmwareUploadSheet.h"
#include "ui/network/ReconnectSheet.h"
#include "ui/settings/MoreSettingsSheet.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/shell/InstalledPrintersTable.h"
#include "ui/shell/SetupBanners.h"
#include "ui/shell/UnsetPrintersTable.h"
#include "ui/shell/model/SetupPageModel.h"
#include "ui/widgets/BusyOverlay.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/FloatingPanelController.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"

#include <QScrollArea>

namespace corvane {

PrinterInstallationView::PrinterInstallationView(AppServices services, FloatingPanelController& panels)
    : m_model(std::make_shared<SetupPageModel>(services)),
      m_panels(panels),
      m_reconnectSheet(
          this, [this] { return makeReconnectSheet(); }, [this] { m_model->closeReconnectSheet(); }),
      m_bluetoothSetupSheet(
          this, [this] { return makeBluetoothSetupSheet(); }, [this] { m_model->closeBluetoothSetup(); }),
      m_fixGuideSheet(
          this, [this] { return makeFixGuideSheet(); }, [this] { m_model->closeFixGuide(); }) {
    QScrollArea* content =
        scrolling(column({quickActionsSection(), divider(), new SetupBanners(*m_model, this),
                          new InstalledPrintersTable(*m_model), divider(), new UnsetPrintersTable(*m_model), stretch},
                         {.spacing = 16, .margins = 16}));
    setLayout(column({content}));
    auto* overlay = new BusyOverlay(this);
    new AlertPresenter(m_model->alerts, this);

    connect(m_model.get(), &SetupPageModel::showSettingsPanel, this, &PrinterInstallationView::showSettingsPanel);
    connect(m_model.get(), &SetupPageModel::closeSettingsPanel, this, [this] { m_panels.close(settingsPanelID); });
    connect(m_model.get(), &SetupPageModel::comeToFront, this, [this] { bringForward(*window()); });
    observe(*m_model, this, [this, content, overlay] {
        content->setEnabled(!m_model->isLoading());
        overlay->present(m_model->isLoading(), m_model->loadingMessage());
        m_reconnectSheet.present(m_model->reconnectTarget().has_value());
        m_bluetoothSetupSheet.present(m_model->bluetoothTarget().has_value());
        m_fixGuideSheet.present(m_model->fixGuideTarget().has_value());
    });
}

QLayout* PrinterInstallationView::quickActionsSection() const {
    return row({new Label("Printer Setup", Type::title3.semibold()), stretch,
                new Button("Delete all drivers & Re-install", [this] { m_model->confirmRemoveAll(); }),
                new Button("Restart all printers", [this] { m_model->confirmRestartAll(); })});
}

QDialog* PrinterInstallationView::makeReconnectSheet() const {
    return new ReconnectSheet(m_model->services, *m_model->reconnectTarget(), SetupOccasion::firstTime);
}

QDialog* PrinterInstallationView::makeBluetoothSetupSheet() const {
    return new BluetoothSetupSheet(m_model->services, *m_model->bluetoothTarget());
}

QDialog* PrinterInstallationView::makeFixGuideSheet() const {
    return new BluetoothFixGuideSheet(m_model->services, *m_model->fixGuideTarget());
}

void PrinterInstallationView::showSettingsPanel(const InstalledPrinter& printer) {
    // A window that is only brought forward was made from an older record of the list.
    if (auto* open = dynamic_cast<MoreSettingsSheet*>(m_panels.panel(settingsPanelID));
        open && settingsKey(open->model().printer()) == settingsKey(printer))
        open->model().adoptLatest(printer);
    m_panels.show({.id = settingsPanelID,
                   .contentKey = settingsKey(printer),
                   .title = "Settings: " + printer.displayName,
                   .size = MoreSettingsSheet::panelSize},
                  [&] {
                      auto* sheet = new MoreSettingsSheet(m_model->services, printer);
                      // The window's own record, which follows the list: the printer may have moved since.
                      MoreSettingsModel* settings = &sheet->model();
                      connect(settings, &MoreSettingsModel::firmwareUploadRequested, this, [this, settings] {
                          FirmwareUploadSheet::showPanel(m_panels, m_model->services, settings->printer());
                      });
                      return PanelContent{sheet};
                  });
}

void PrinterInstallationView::showEvent(QShowEvent*) {
    m_model->scanIfNothingIsInstalled();
}

}
