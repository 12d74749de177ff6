/// One printer's settings window: a header over the Tools, Settings, Command and Print Share tabs. The main window
/// opens it as a floating panel.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/model/AppServices.h"

#include <QWidget>

#include <list>
#include <memory>

namespace corvane {

class MoreSettingsModel;
struct PrinterTools;
class ViewModel;

class MoreSettingsSheet : public QWidget {
public:
    static constexpr QSize panelSize{600, 480};

    MoreSettingsSheet(AppServices services, InstalledPrinter printer);
    ~MoreSettingsSheet() override;

    [[nodiscard]] MoreSettingsModel& model() const { return *m_model; }

    [[nodiscard]] QSize sizeHint() const override { return panelSize; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QWidget* makeTabs();
    void attachSheets();
    void attachToolSheets();

    /// A sheet that is open while `isShown`, which is asked after every change of `state`.
    void attachSheet(ViewModel& state, std::function<bool()> isShown, std::function<QDialog*()> make,
                     std::function<void()> onClosed);

    const std::shared_ptr<MoreSettingsModel> m_model;
    const std::unique_ptr<PrinterTools> m_tools;
    std::list<SheetPresenter> m_sheets;
};

}
