#include "ui/settings/MoreSettingsSheet.h"

#include "ui/guides/BluetoothFixGuideSheet.h"
#include "ui/network/ReconnectSheet.h"
#include "ui/pages/LabelSizeSheet.h"
#include "ui/pages/PrintShareTab.h"
#include "ui/settings/CommandTab.h"
#include "ui/settings/InfoFieldEditorSheet.h"
#include "ui/settings/InformationTab.h"
#include "ui/settings/PowerTestSheet.h"
#include "ui/settings/RawPrintSheet.h"
#include "ui/settings/RenameSheet.h"
#include "ui/settings/ReviewSheet.h"
#include "ui/settings/ToolsTab.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/settings/model/SettingsRemoteControl.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SegmentedControl.h"

#include <QKeyEvent>
#include <QStackedWidget>

namespace corvane {

using Tab = MoreSettingsModel::Tab;

MoreSettingsSheet::MoreSettingsSheet(AppServices services, InstalledPrinter printer)
    : m_model(std::make_shared<MoreSettingsModel>(services, std::move(printer))),
      m_tools(std::make_unique<PrinterTools>(m_model)) {
    auto* title = (new Label({}, Type::headline))->elided(Qt::ElideMiddle)->selectable();
    auto* closeButton =
        new Button("Close", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { m_model->closeSheet(); });
    auto* tabBar = new SegmentedControl({"Tools", "Settings", "Command", "Print Share"},
                                        [this](int index) { m_model->selectTab(Tab(index)); });
    setLayout(column({column({row({{title, 1}, closeButton}), tabBar}, {.spacing = 10, .margins = {16, 12}}),
                      divider(),
                      {makeTabs(), 1}},
                     {.spacing = 0}));
    setMinimumSize(panelSize);

    observe(*m_model, this, [=, this] {
        setWindowTitle("Settings: " + m_model->effectiveDisplayName());
        title->setText(m_model->headerTitle());
        tabBar->select(int(m_model->selectedTab()));
    });
    connect(m_model.get(), &MoreSettingsModel::closeRequested, this, &QWidget::close);
    attachSheets();
    attachToolSheets();
    new SettingsRemoteControl(*m_tools, this);
}

MoreSettingsSheet::~MoreSettingsSheet() {
    m_model->windowClosed();
}

QWidget* MoreSettingsSheet::makeTabs() {
    auto* tabs = new QStackedWidget;
    // In the order of `Tab`.
    tabs->addWidget(new ToolsTab(*m_tools));
    tabs->addWidget(new InformationTab(m_model));
    tabs->addWidget(new CommandTab(m_tools->console));
    auto* share = new PrintShareTab(m_model->target.services, m_model->printer().deviceURI);
    tabs->addWidget(share);
    observe(*m_model, share, [=, this] { share->followDeviceURI(m_model->printer().deviceURI); });
    observe(*m_model, tabs, [=, this] { tabs->setCurrentIndex(int(m_model->selectedTab())); });
    return tabs;
}

void MoreSettingsSheet::attachSheets() {
    for (AlertModel* alert :
         {&m_model->confirmation, &m_model->resultAlert, &m_model->preflightAlert, &m_model->edits->saveAlert})
        new AlertPresenter(*alert, this);

    StagedEdits* edits = m_model->edits.get();
    attachSheet(
        *edits, [edits] { return edits->editingField().has_value(); },
        [this] { return new InfoFieldEditorSheet(m_model->makeFieldEditor()); }, [edits] { edits->closeEditor(); });
}

void MoreSettingsSheet::attachToolSheets() {
    const PrinterTools& tools = *m_tools;
    const PrinterTarget& target = m_model->target;
    attachSheet(
        *tools.powerTest, [&] { return tools.powerTest->isShown(); },
        [&] { return new PowerTestSheet(tools.powerTest); }, [&] { tools.powerTest->setShown(false); });
    attachSheet(
        *tools.queue, [&] { return tools.queue->showRename(); }, [&] { return new RenameSheet(tools.queue); },
        [&] { tools.queue->closeRename(); });
    attachSheet(
        *m_model, [&] { return tools.window->showLabelSize(); },
        [&] { return new LabelSizeSheet(target.services, target.printer.serialNumber, target.printer.displayName); },
        [&] { tools.window->setShowLabelSize(false); });
    attachSheet(
        *tools.review, [&] { return tools.review->isShown(); }, [&] { return new ReviewSheet(tools.review); },
        [&] { tools.review->close(); });
    attachSheet(
        *tools.bluetooth, [&] { return tools.bluetooth->bluetoothFixTarget().has_value(); },
        [&] { return new BluetoothFixGuideSheet(target.services, *tools.bluetooth->bluetoothFixTarget()); },
        [&] { tools.bluetooth->closeFixGuide(); });
    attachSheet(
        *tools.rawPrint, [&] { return tools.rawPrint->isShown(); }, [&] { return new RawPrintSheet(tools.rawPrint); },
        [&] { tools.rawPrint->setShown(false); });
    attachSheet(
        *m_model, [&] { return tools.window->networkSetup().has_value(); },
        [&] { return new ReconnectSheet(target.services, *tools.window->networkSetup(), SetupOccasion::again); },
        [&] { tools.window->closeNetworkSetup(); });
}

void MoreSettingsSheet::attachSheet(ViewModel& state, std::function<bool()> isShown, std::function<QDialog*()> make,
                                    std::function<void()> onClosed) {
    SheetPresenter* sheet = &m_sheets.emplace_back(this, std::move(make), std::move(onClosed));
    const auto render = [=, this] { sheet->present(m_model->isOpen() && isShown()); };
    observe(state, this, render);
    connect(m_model.get(), &ViewModel::changed, this, render);
}

void MoreSettingsSheet::showEvent(QShowEvent*) {
    m_model->windowAppeared();
}

void MoreSettingsSheet::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) // Otherwise it was only minimised.
        m_model->windowClosed();
}

void MoreSettingsSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_model->closeSheet();
    else
        QWidget::keyPressEvent(event);
}

}
