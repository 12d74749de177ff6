#include "support/SupportSnapshots.h"

#include "core/Json.h"
#include "core/Logger.h"
#include "installer/DriverInstaller.h"
#include "registry/PrinterLookupTable.h"
#include "support/RemoteConsent.h"
#include "support/SnapshotFormats.h"

namespace corvane {

namespace {

constexpr Duration atOnce = 0ms;
constexpr Duration windowQuietPeriod = 100ms;
constexpr Duration reportQuietPeriod = 120ms;
constexpr Duration listQuietPeriod = 300ms;

void write(const char* module, const QJsonValue& snapshot) {
    Logger::log(LogLevel::info, LogCategory::support, module, QString::fromUtf8(Json::serialize(snapshot)));
}

template <typename Printer>
QJsonArray listOf(const QList<Printer>& printers, const DeviceValidation& devices) {
    QJsonArray list;
    for (const Printer& printer : printers)
        list.append(toSnapshot(printer, devices));
    return list;
}

}

template <typename Source, typename Signal>
void SupportSnapshots::watch(const Source& source, Signal signal, Duration quietPeriod, std::function<void()> action) {
    if (quietPeriod == atOnce) {
        connect(&source, signal, this, action);
        return;
    }
    Timer* timer = &m_quietPeriods.emplace_back(m_services.runtime.clock);
    connect(&source, signal, this, [=] { timer->startOnce(quietPeriod, action); });
}

template <typename Record>
void SupportSnapshots::mirror(const Mirror<Record>& source, const char* module, const char* member,
                              Duration quietPeriod) {
    const auto broadcast = [&source, module, member] {
        write(module, QJsonObject{{member, source.value() ? toSnapshot(*source.value()) : QJsonValue()}});
    };
    broadcast();
    watch(source, &MirrorSignals::changed, quietPeriod, broadcast);
}

SupportSnapshots::SupportSnapshots(SupportServices services, const RemoteConsent& consent) : m_services(services) {
    const InstallerState& lists = services.installer.state;
    const MirroredStates& mirrors = services.mirrors;

    broadcastPrinterInventory();
    watch(lists, &InstallerState::installedPrintersChanged, listQuietPeriod, [this] {
        broadcastPrinterInventory();
        broadcastOpenSettingsSheet();
    });

    broadcastUnsetPrinters();
    watch(lists, &InstallerState::unsetPrintersChanged, listQuietPeriod, [this] { broadcastUnsetPrinters(); });

    const auto broadcastAutoApproveState = [&consent] {
        write("AutoApproveState", QJsonObject{{"enabled", consent.autoApproveCommands()}});
    };
    broadcastAutoApproveState();
    watch(consent, &RemoteConsent::autoApproveChanged, atOnce, broadcastAutoApproveState);

    broadcastSettingsSheetState();
    constexpr auto changed = &MirrorSignals::changed;
    watch(mirrors.openSettingsSerial, changed, atOnce, [this] { broadcastSettingsSheetState(); });
    watch(mirrors.openSettingsCurrentTab, changed, atOnce, [this] { broadcastSettingsSheetState(); });
    watch(mirrors.openSettingsAllConfig, changed, reportQuietPeriod, [this] { broadcastOpenSettingsSheet(); });

    mirror(mirrors.openReconnectInfo, "ReconnectSheetState", "info", atOnce);
    mirror(mirrors.openReconnectUIState, "ReconnectSheetUIState", "ui", windowQuietPeriod);
    mirror(mirrors.openStaticDHCPUIState, "StaticDHCPUIState", "ui", windowQuietPeriod);
    mirror(mirrors.openPingTabUIState, "PingTabUIState", "ui", windowQuietPeriod);
    mirror(mirrors.openCommandTabUIState, "CommandTabUIState", "ui", windowQuietPeriod);
    mirror(mirrors.openSubsheetsUIState, "SubsheetsUIState", "ui", windowQuietPeriod);
    mirror(mirrors.openFirmwareUploadUIState, "FirmwareUploadUIState", "ui", windowQuietPeriod);
}

void SupportSnapshots::broadcastPrinterInventory() const {
    write("PrinterInventory",
          listOf(m_services.installer.state.installedPrinters(), m_services.runtime.configuration.devices));
}

void SupportSnapshots::broadcastUnsetPrinters() const {
    write("PrintersNeedingSetup",
          listOf(m_services.installer.state.unsetPrinters(), m_services.runtime.configuration.devices));
}

void SupportSnapshots::broadcastSettingsSheetState() const {
    QJsonObject state{
        {"serial", QJsonValue()}, {"disabled", QJsonArray()}, {"allConfig", QJsonObject()}, {"currentTab", 0}};
    if (const QString queue = openSettingsQueue(); !queue.isEmpty()) {
        const MirroredStates& mirrors = m_services.mirrors;
        QJsonArray disabled;
        for (const int tool : disabledToolsForQueueName(queue))
            disabled.append(tool);
        state["serial"] = queue;
        state["disabled"] = disabled;
        state["currentTab"] = mirrors.openSettingsCurrentTab.value().value_or(0);
        if (const auto& report = mirrors.openSettingsAllConfig.value())
            state["allConfig"] = toSnapshot(redactSecrets(*report));
    }
    write("SettingsSheetState", state);
}

void SupportSnapshots::broadcastOpenSettingsSheet() const {
    if (!openSettingsQueue().isEmpty())
        broadcastSettingsSheetState();
}

QString SupportSnapshots::openSettingsQueue() const {
    return m_services.mirrors.openSettingsSerial.value().value_or(QString());
}

QList<int> SupportSnapshots::disabledToolsForQueueName(const QString& queueName) const {
    const DriverInstaller& installer = m_services.installer;
    const QList<InstalledPrinter> printers = installer.state.installedPrinters();
    const auto printer = std::ranges::find(printers, queueName, &InstalledPrinter::name);
    if (printer == printers.end())
        return {};
    const auto engine = installer.sharedEngineInfo(printer->deviceURI);
    return disabledTools(*printer, installer.lookupTable.findPreferring(printer->serialNumber, "USB"),
                         engine && !engine->isLocalHost());
}

}
