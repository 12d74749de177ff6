#include "ui/shell/ContentView.h"

#include "core/Version.h"
#include "services/MakerServices.h"
#include "ui/pages/PrinterToolView.h"
#include "ui/shell/PrinterInstallationView.h"
#include "ui/shell/StackedButton.h"
#include "ui/shell/StatusBarView.h"
#include "ui/shell/SupportView.h"
#include "ui/shell/UpdateBanner.h"
#include "ui/shell/model/ContentModel.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QApplication>
#include <QShowEvent>
#include <QStackedLayout>

namespace corvane {

using Tab = ContentModel::Tab;

namespace {

QWidget* logo() {
    const QPixmap picture = Symbol::picture(":/velmora-logo.svg", 45, qApp->devicePixelRatio());
    if (picture.isNull()) {
        return group(row({new Symbol("printer.fill", 28, Tone::onAccent),
                          new Label("VELMORA", TextStyle{23}.bold(), Tone::onAccent)}));
    }
    auto* label = new QLabel;
    label->setPixmap(picture);
    label->setAccessibleName("Velmora");
    return label;
}

QWidget* headerView() {
    auto* product = new Label("Corvane", TextStyle{16}, Tone::onAccent);
    product->setContentsMargins(0, 6, 0, 0);
    auto* version = new Label("v" + applicationVersion(), Type::caption);
    version->setTone(Tone::onAccent, 0.6);
    return new Card(row({logo(), product, stretch, version}, {.spacing = 12, .margins = {16, 10}}),
                    CardLook::band(Tone::velmoraHeader));
}

QWidget* tabButton(ContentModel& model, const QString& title, const QString& symbol, Tab tab) {
    auto* button = new StackedButton(symbol, 18, title, [&model, tab] { model.selectTab(tab); });
    button->setCheckable(true);
    // Only the page shown checks a button, and the tool page has none: a click on the checked one leaves it checked.
    const auto follow = [&model, button, tab] { button->setChecked(model.selectedTab() == tab); };
    QObject::connect(button, &QAbstractButton::clicked, button, follow);
    observe(model, button, follow);
    return button;
}

}

ContentView::ContentView(AppServices services, FloatingPanelController& panels,
                         std::function<void()> openLiveDiagnostics)
    : m_model(std::make_shared<ContentModel>(services)) {
    auto* pages = new QStackedLayout;
    setLayout(column({headerView(),
                      new UpdateBanner(services.maker.updateController),
                      group(row({{tabButton(*m_model, "Printers", "printer.fill", Tab::printers), 1},
                                 {tabButton(*m_model, "Support", "questionmark.circle", Tab::support), 1}},
                                {.spacing = 0})),
                      divider(),
                      {pages, 1}},
                     {.spacing = 0}));
    // In the order of `Tab`. The status bar comes after them for the keyboard too.
    pages->addWidget(new PrinterInstallationView(services, panels));
    pages->addWidget(new SupportView(services.runtime.configuration, std::move(openLiveDiagnostics)));
    layout()->addWidget(new StatusBarView(services));
    setMinimumSize(1080, 620);

    observe(*m_model, this, [this, services, pages] { showPage(services, pages); });
}

// The tool page is made anew each time it is turned to: it starts on its first sub-tab and reads the printer again.
void ContentView::showPage(AppServices services, QStackedLayout* pages) {
    const bool showsTool = m_model->selectedTab() == Tab::printerTool;
    if (showsTool && !m_toolPage)
        pages->addWidget(m_toolPage = new PrinterToolView(services));
    pages->setCurrentIndex(int(m_model->selectedTab()));
    if (!showsTool && m_toolPage) {
        pages->removeWidget(m_toolPage);
        std::exchange(m_toolPage, nullptr)->deleteLater();
    }
}

// The window system's own events come with minimising, through which the printers are still looked after.

void ContentView::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        m_model->appear();
}

void ContentView::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        m_model->disappear();
}

}
