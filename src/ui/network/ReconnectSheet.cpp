#include "ui/network/ReconnectSheet.h"

#include "ui/network/ConnectionSetupTab.h"
#include "ui/network/EthernetSetupSheet.h"
#include "ui/network/PingTab.h"
#include "ui/network/SheetFooter.h"
#include "ui/network/SheetTabBar.h"
#include "ui/network/WiFiStaticDHCPTab.h"
#include "ui/network/model/ConnectionSetupModel.h"
#include "ui/widgets/BusyOverlay.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Sheet.h"

namespace corvane {

namespace {

struct PageMaker {
    QWidget* operator()(const std::shared_ptr<ConnectionSetupModel>& tab) const {
        return new ConnectionSetupTab(tab, isWiFi);
    }
    QWidget* operator()(const std::shared_ptr<WiFiStaticDHCPModel>& tab) const { return new WiFiStaticDHCPTab(tab); }
    QWidget* operator()(const std::shared_ptr<EthernetSetupModel>& tab) const { return new EthernetSetupSheet(tab); }
    QWidget* operator()(const std::shared_ptr<PingTabModel>& tab) const { return new PingTab(tab); }

    bool isWiFi;
};

}

ReconnectSheet::ReconnectSheet(const AppServices& services, const UnsetPrinter& printer, SetupOccasion occasion)
    : m_model(std::make_shared<ReconnectSheetModel>(SetupContext{services, printer, occasion})),
      m_pageSlot(column({})) {
    setWindowTitle(m_model->title());
    setFixedSize(540, 540);
    auto* tabs = new SheetTabBar(*m_model);
    QWidget* content = group(column({makeHeader(), divider(), tabs, divider(), {m_pageSlot, 1}}, {.spacing = 0}));
    setLayout(column({content}));
    observe(*m_model, this, [this] { showSelectedTab(); });
    tabs->setFocus();

    ConnectionSetupModel& setup = m_model->connectionSetup();
    auto* overlay = new BusyOverlay(this);
    observe(setup, this, [=, &setup] {
        overlay->present(setup.isWorking(), setup.workingMessage());
        content->setEnabled(!setup.isWorking());
    });
    new AlertPresenter(setup.alert, this);

    connect(m_model.get(), &ReconnectSheetModel::dismissRequested, this, &QDialog::reject);
    connect(this, &QDialog::finished, m_model.get(), &ReconnectSheetModel::close);
}

ReconnectSheet::~ReconnectSheet() {
    m_model->close();
}

QLayout* ReconnectSheet::makeHeader() {
    const UnsetPrinter& printer = m_model->context().printer;
    auto* mac = new Label({}, Type::callout.monospaced(), Tone::secondary);
    observe(*m_model, this, [=, this] {
        const QString known = m_model->knownMAC();
        mac->setText(known.isEmpty() ? QString() : "MAC: " + known);
    });
    auto* facts =
        row({(new Label("Model: " + printer.model, Type::callout, Tone::secondary))->elided(),
             (new Label("Serial: " + printer.serialNumber, Type::callout.monospaced(), Tone::secondary))->elided(), mac,
             stretch},
            {.spacing = 14});
    return column(
        {row({new Label(m_model->title(), Type::title2.semibold()), stretch, closeButton([this] { reject(); })}),
         facts},
        {.spacing = 2, .margins = {sheetMargin, 12}});
}

QWidget* ReconnectSheet::makePage() const {
    return std::visit(PageMaker{m_model->context().isWiFi()}, m_model->page());
}

void ReconnectSheet::showSelectedTab() {
    if (std::exchange(m_shownTab, m_model->selectedTab()) == m_model->selectedTab())
        return;
    clearLayout(m_pageSlot);
    m_pageSlot->addWidget(makePage());
}

}
