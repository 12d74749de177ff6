#include "ui/settings/MoreSettingsSheet.h"

#include "ui/pages/PrintShareTab.h"
#include "ui/settings/InfoFieldEditorSheet.h"
#include "ui/settings/InformationTab.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SegmentedControl.h"

#include <QKeyEvent>
#include <QStackedWidget>

namespace corvane {

using Tab = MoreSettingsModel::Tab;

MoreSettingsSheet::MoreSettingsSheet(AppServices services, InstalledPrinter printer)
    : m_model(std::make_shared<MoreSettingsModel>(services, std::move(printer))) {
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
        title->setText(m_model->headerTitle());
        tabBar->select(int(m_model->selectedTab()));
    });
    connect(m_model.get(), &MoreSettingsModel::closeRequested, this, &QWidget::close);
    attachSheets();
}

MoreSettingsSheet::~MoreSettingsSheet() {
    m_model->windowClosed();
}

QWidget* MoreSettingsSheet::makeTabs() {
    auto* tabs = new QStackedWidget;
    // In the order of `Tab`.
    tabs->addWidget(new QWidget); // Tools
    tabs->addWidget(new InformationTab(m_model));
    tabs->addWidget(new QWidget); // Command
    tabs->addWidget(new PrintShareTab(m_model->target.services, m_model->printer().deviceURI));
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
