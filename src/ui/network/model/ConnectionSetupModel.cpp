#include "ui/network/model/ConnectionSetupModel.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "platform/SystemWords.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"
#include "ui/network/model/EthernetAutoSetup.h"
#include "ui/network/model/WiFiScanFlow.h"

#include <unistd.h>

namespace corvane {

QString ConnectionSetupModel::autoConnectTitle() {
    return compose("Connect to This {}'s Wi-Fi", SystemWords::here().computerTitle);
}

namespace {

constexpr char checkingUSB[] = "Checking USB connection…";
constexpr char manualOption[] = "“Option 2 — Manual Connect”";

QString noNetworksText() {
    return compose("No Wi-Fi networks were found by the printer's scan.\n\n{}\n\nIf you already know the network name, "
                   "you can also type the SSID and password directly under {} below.",
                   powerCycleAdvice, manualOption);
}

}

ConnectionSetupModel::ConnectionSetupModel(SetupContext context)
    : SheetTabModel(std::move(context)), m_wifi(m_context, progress()) {
    connect(&alert, &AlertModel::changed, this, &ViewModel::changed);
}

bool ConnectionSetupModel::canConnect() const {
    return !m_isWorking && !m_credentials.ssid.isEmpty() && !m_credentials.password.isEmpty();
}

QCoro::Task<> ConnectionSetupModel::autoReconnectWiFi() {
    if (m_isWorking)
        co_return;
    const auto self = keepAlive();
    beginWork(checkingUSB);
    m_wifi.log("Auto WiFi started for serial: " + m_context.serial());
    if (!co_await runWifiPreflight(autoConnectTitle()))
        co_return;

    const auto network = co_await m_wifi.readComputerNetwork();
    if (!network) {
        finishWithResult(Outcome::failure(SystemWords::here().noComputerWiFi));
    } else if (!network->password) {
        m_sequoiaNotice = true;
        change(m_isWorking, false);
    } else {
        finishWithResult(co_await m_wifi.performWiFiReconnect({network->ssid, *network->password}));
    }
}

QCoro::Task<> ConnectionSetupModel::manualReconnectWiFi() {
    if (!canConnect())
        co_return;
    const auto self = keepAlive();
    beginWork(checkingUSB);
    m_wifi.log(compose("Manual WiFi started — SSID: '{}', password length: {} chars",
                       withoutControlCharacters(m_credentials.ssid), m_credentials.password.size()));
    if (co_await runWifiPreflight("Connect"))
        finishWithResult(co_await m_wifi.performWiFiReconnect(m_credentials));
}

QCoro::Task<> ConnectionSetupModel::scanWiFiNetworks() {
    if (!canScan())
        co_return;
    const auto self = keepAlive();
    change(m_isScanning, true);
    if (const Outcome preflight = co_await m_wifi.runWifiPreflight("Scan"); !preflight.ok) {
        m_isScanning = false;
        showResult(preflight);
        co_return;
    }
    clearPreviousResult();
    m_scanLog.clear();

    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const WiFiScanFlow scan(m_context, [this](const QString& line) { appendScanLog(line); });
    m_scannedSSIDs = co_await scan.run();
    m_isScanning = false;
    if (m_scannedSSIDs.isEmpty()) {
        showResult(Outcome::failure(noNetworksText()));
        co_return;
    }
    if (m_credentials.ssid.isEmpty())
        m_credentials.ssid = m_scannedSSIDs.first();
    m_openSSIDDropdown = !m_isWorking;
    emit changed();
}

QCoro::Task<> ConnectionSetupModel::autoReconnectEthernet() {
    if (m_isWorking)
        co_return;
    const auto self = keepAlive();
    beginWork("Pausing print queue to access USB…");
    finishWithResult(co_await EthernetAutoSetup::run(m_context, progress()));
}

/// A failure ends the work and is shown.
QCoro::Task<bool> ConnectionSetupModel::runWifiPreflight(QString actionLabel) {
    const Outcome preflight = co_await m_wifi.runWifiPreflight(actionLabel);
    if (!preflight.ok)
        finishWithResult(preflight);
    co_return preflight.ok;
}

ProgressHandler ConnectionSetupModel::progress() {
    return [this](const QString& message) { change(m_workingMessage, message); };
}

void ConnectionSetupModel::appendScanLog(const QString& line) {
    std::ignore = Files::writeAll(STDOUT_FILENO, compose("[ScanLog] {}\n", line).toUtf8());
    m_scanLog += line;
}

void ConnectionSetupModel::beginWork(const QString& message) {
    m_isWorking = true;
    m_workingMessage = message;
    clearPreviousResult();
}

void ConnectionSetupModel::finishWithResult(const Outcome& result) {
    m_isWorking = false;
    showResult(result);
}

void ConnectionSetupModel::showResult(const Outcome& result) {
    m_result = result;
    const auto acknowledge = [this] {
        if (m_result.ok)
            dismiss();
    };
    alert.show({result.ok ? "Success" : "Error", result.text, {{"OK", AlertButton::Role::preferred, acknowledge}}});
}

void ConnectionSetupModel::clearPreviousResult() {
    m_result = {};
    alert.withdraw();
    emit changed();
}

void ConnectionSetupModel::perform(const RemoteStep& step) {
    if (step.action == "dismiss-result")
        alert.withdraw(); // Unlike "OK", this leaves the sheet open for support to go on in.
    else if (m_context.isWiFi() && !m_isWorking)
        performWiFiStep(step);
    else if (!m_context.isWiFi() && step.action == "ethernet-auto-setup")
        autoReconnectEthernet();
}

void ConnectionSetupModel::performWiFiStep(const RemoteStep& step) {
    const std::optional<QString> ssid = Json::as<QString>(step.parameters["ssid"]);
    const std::optional<QString> password = Json::as<QString>(step.parameters["password"]);

    if (step.action == "wifi-auto-connect") {
        autoReconnectWiFi();
    } else if (step.action == "wifi-scan") {
        scanWiFiNetworks();
    } else if (step.action == "set-wifi-credentials") {
        setSelectedSSID(ssid.value_or(selectedSSID()));
        setWifiPassword(password.value_or(wifiPassword()));
    } else if (step.action == "wifi-manual-connect") {
        const WiFiCredentials given{ssid.value_or(QString()), password.value_or(QString())};
        if (given.ssid.isEmpty() || given.password.isEmpty()) {
            logRefusal("Remote wifi-manual-connect missing ssid/password — ignored.");
            return;
        }
        m_credentials = given;
        manualReconnectWiFi();
    }
}

void ConnectionSetupModel::publish() const {
    m_context.services.mirrors.openReconnectUIState.set(ReconnectUIState{.isWorking = m_isWorking,
                                                                         .workingMessage = m_workingMessage,
                                                                         .isScanning = m_isScanning,
                                                                         .scannedSSIDs = m_scannedSSIDs,
                                                                         .selectedSSID = m_credentials.ssid,
                                                                         .resultShow = alert.isOpen(),
                                                                         .resultSuccess = m_result.ok,
                                                                         .resultMessage = m_result.text});
}

}
