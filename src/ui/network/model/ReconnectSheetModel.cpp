#include "ui/network/model/ReconnectSheetModel.h"

#include "core/Json.h"
#include "registry/PrinterLookupTable.h"
#include "support/RemoteBus.h"
#include "ui/network/model/ConnectionSetupModel.h"
#include "ui/network/model/EthernetSetupModel.h"
#include "ui/network/model/PingTabModel.h"
#include "ui/network/model/WiFiStaticDHCPModel.h"

#include <algorithm>

namespace corvane {

namespace {

QList<ReconnectSheetModel::Tab> tabsFor(const SetupContext& context) {
    using enum ReconnectSheetModel::TabKind;
    QList<ReconnectSheetModel::Tab> tabs{{address, "Static / DHCP IP Address", "network"},
                                         {ping, "Ping", "antenna.radiowaves.left.and.right"}};
    if (context.isWiFi() || context.isFirstTimeSetup())
        tabs.prepend({connection, "Connection Setup", context.isWiFi() ? "wifi" : "network"});
    return tabs;
}

}

template <typename Model>
std::shared_ptr<Model> ReconnectSheetModel::openTab() {
    auto tab = std::make_shared<Model>(m_context);
    connect(tab.get(), &SheetTabModel::dismissRequested, this, &ReconnectSheetModel::dismissRequested);
    tab->appear();
    return tab;
}

ReconnectSheetModel::ReconnectSheetModel(SetupContext context)
    : m_context(std::move(context)), m_tabs(tabsFor(m_context)) {
    const AppServices& services = m_context.services;
    services.mirrors.openReconnectInfo.set(sheetInfo());
    m_connectionSetup = openTab<ConnectionSetupModel>();
    enterPage();

    connect(&services.lookupTable, &PrinterLookupTable::entriesChanged, this, &ViewModel::changed);
    connect(&services.remoteBus, &RemoteBus::closeReconnect, this, &ReconnectSheetModel::dismissRequested);
    connect(&services.remoteBus, &RemoteBus::reconnectAction, this, [this](const RemoteStep& step) {
        if (const auto tab = Json::as<qint64>(step.parameters["tab"]); tab && step.action == "switch-tab")
            selectTab(*tab);
    });
}

ReconnectSheetModel::~ReconnectSheetModel() {
    close();
}

void ReconnectSheetModel::close() {
    if (!std::exchange(m_isOpen, false))
        return;
    m_context.services.remoteBus.disconnect(this);
    leavePage();
    m_connectionSetup->disappear();
    if (isPublished())
        m_context.services.mirrors.openReconnectInfo.clear();
}

QString ReconnectSheetModel::title() const {
    if (!m_context.isWiFi())
        return "Setup Ethernet Printer";
    return m_context.isFirstTimeSetup() ? "Connect Wi-Fi Printer" : "Reconnect Wi-Fi Printer";
}

QString ReconnectSheetModel::knownMAC() const {
    const auto entry = m_context.services.lookupTable.findFirst(
        [this](const PrinterLookupEntry& candidate) { return candidate.serialNumber == m_context.serial(); });
    return !entry ? QString() : entry->wifiMAC.isEmpty() ? entry->ethernetMAC : entry->wifiMAC;
}

void ReconnectSheetModel::selectTab(qint64 index) {
    const int tab = int(std::clamp<qint64>(index, 0, m_tabs.size() - 1));
    if (tab == m_selectedTab || !m_isOpen)
        return;
    const bool wasPublished = isPublished();
    leavePage();
    m_selectedTab = tab;
    if (wasPublished)
        m_context.services.mirrors.openReconnectInfo.set(sheetInfo());
    enterPage();
    emit changed();
}

void ReconnectSheetModel::enterPage() {
    switch (m_tabs[m_selectedTab].kind) {
    case TabKind::connection: m_page = m_connectionSetup; break;
    case TabKind::address:
        m_page = m_context.isWiFi() ? Page(openTab<WiFiStaticDHCPModel>()) : Page(openTab<EthernetSetupModel>());
        break;
    case TabKind::ping: m_page = openTab<PingTabModel>(); break;
    }
}

void ReconnectSheetModel::leavePage() {
    if (m_tabs[m_selectedTab].kind != TabKind::connection)
        std::visit([](const auto& tab) { tab->disappear(); }, m_page);
}

ReconnectSheetInfo ReconnectSheetModel::sheetInfo() const {
    const UnsetPrinter& printer = m_context.printer;
    // An installed printer's Wi-Fi is set up again because its address is no longer to be trusted.
    const bool hidesAddress = m_context.isWiFi() && !m_context.isFirstTimeSetup();
    return {.serial = printer.serialNumber,
            .model = printer.model,
            .connection = printer.connectionType,
            .ip = hidesAddress ? QString() : printer.ipAddress,
            .mac = printer.macAddress,
            .isFirstTimeSetup = m_context.isFirstTimeSetup(),
            .currentTab = m_selectedTab};
}

/// Not once the end of a support session has cleared the record, or another window's sheet has replaced it.
bool ReconnectSheetModel::isPublished() const {
    return m_context.services.mirrors.openReconnectInfo.value() == sheetInfo();
}

}
