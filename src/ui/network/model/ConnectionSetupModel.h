/// The Connection Setup tab: it starts the Wi-Fi set-up, the scan and the automatic Ethernet set-up, and holds their
/// progress and result. It lasts as long as the sheet, whose overlay and alert show these over any tab.
#pragma once

#include "ui/network/model/SheetTabModel.h"
#include "ui/network/model/WiFiSetupFlow.h"
#include "ui/widgets/model/AlertModel.h"

namespace corvane {

class ConnectionSetupModel final : public SheetTabModel {
public:
    [[nodiscard]] static QString autoConnectTitle();

    explicit ConnectionSetupModel(SetupContext context);

    AlertModel alert;

    [[nodiscard]] bool isWorking() const { return m_isWorking; }
    [[nodiscard]] const QString& workingMessage() const { return m_workingMessage; }
    [[nodiscard]] bool isScanning() const { return m_isScanning; }
    /// The system did not hand out the password of this computer's network.
    [[nodiscard]] bool sequoiaNotice() const { return m_sequoiaNotice; }

    [[nodiscard]] const QStringList& scannedSSIDs() const { return m_scannedSSIDs; }
    [[nodiscard]] const QStringList& scanLog() const { return m_scanLog; }
    [[nodiscard]] const std::optional<PrinterNetSnapshot>& netSnapshot() const { return m_wifi.netSnapshot(); }

    /// True once after each scan that found something: the list is to pop open.
    [[nodiscard]] bool takeOpenSSIDDropdown() { return std::exchange(m_openSSIDDropdown, false); }

    [[nodiscard]] const QString& selectedSSID() const { return m_credentials.ssid; }
    [[nodiscard]] const QString& wifiPassword() const { return m_credentials.password; }
    [[nodiscard]] bool showPassword() const { return m_showPassword; }
    void setSelectedSSID(const QString& ssid) { change(m_credentials.ssid, ssid); }
    void setWifiPassword(const QString& password) { change(m_credentials.password, password); }
    void toggleShowPassword() { change(m_showPassword, !m_showPassword); }

    [[nodiscard]] bool canScan() const { return !m_isWorking && !m_isScanning; }
    [[nodiscard]] bool canConnect() const;

    // Each does nothing while its button is disabled.
    QCoro::Task<> autoReconnectWiFi();
    QCoro::Task<> manualReconnectWiFi();
    QCoro::Task<> scanWiFiNetworks();
    QCoro::Task<> autoReconnectEthernet();

private:
    void perform(const RemoteStep& step) override;
    void performWiFiStep(const RemoteStep& step);
    void publish() const override;

    QCoro::Task<bool> runWifiPreflight(QString actionLabel);
    [[nodiscard]] ProgressHandler progress();
    void appendScanLog(const QString& line);

    void beginWork(const QString& message);
    void finishWithResult(const Outcome& result);
    void showResult(const Outcome& result);
    void clearPreviousResult();

    WiFiSetupFlow m_wifi;
    WiFiCredentials m_credentials;
    bool m_showPassword = false;
    bool m_sequoiaNotice = false;

    bool m_isWorking = false;
    QString m_workingMessage;
    Outcome m_result;

    bool m_isScanning = false;
    QStringList m_scannedSSIDs;
    QStringList m_scanLog;
    bool m_openSSIDDropdown = false;
};

}
