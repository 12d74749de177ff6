/// The printer setup page: its scan, its two page-wide actions, the sheets that it presents and the opening of a
/// printer's settings, for the user and for support. The lists and banners that it shows are `InstallerState`'s.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/shell/model/BannerTexts.h"
#include "ui/widgets/model/AlertModel.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/ViewModel.h"

#include <QCoroTask>

namespace corvane {

struct RemoteSetupTarget;

/// Names a printer's settings window. Unlike the record's id, it outlasts a rebuild of the list.
[[nodiscard]] QString settingsKey(const InstalledPrinter& printer);

[[nodiscard]] bool needsBluetoothSetup(const UnsetPrinter& printer);

class SetupPageModel : public ViewModel {
    Q_OBJECT

public:
    explicit SetupPageModel(AppServices services);

    const AppServices services;
    AlertModel alerts;

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const QString& loadingMessage() const { return m_loadingMessage; }

    /// For each time that the page comes on screen.
    void scanIfNothingIsInstalled();
    void confirmRemoveAll();
    void confirmRestartAll();

    void openSettings(const InstalledPrinter& printer);
    [[nodiscard]] bool isOpeningSettings(const InstalledPrinter& printer) const;

    // Each sheet is presented while it has a target.
    [[nodiscard]] const std::optional<UnsetPrinter>& reconnectTarget() const { return m_reconnectTarget; }
    [[nodiscard]] const std::optional<UnsetPrinter>& bluetoothTarget() const { return m_bluetoothTarget; }
    [[nodiscard]] const std::optional<BluetoothFixTarget>& fixGuideTarget() const { return m_fixGuideTarget; }

    void startSetup(const UnsetPrinter& printer);
    void closeReconnectSheet() { closeSetupSheet(m_reconnectTarget); }
    void closeBluetoothSetup() { closeSetupSheet(m_bluetoothTarget); }

    /// For the banner that says Bluetooth is blocked.
    void openBluetoothPermissionSettings();
    /// Said in that banner when its settings could not be opened; empty otherwise.
    [[nodiscard]] const QString& permissionSettingsNote() const { return m_permissionSettingsNote; }

    [[nodiscard]] BluetoothFixTarget bluetoothFixTarget(const BluetoothPrintFailure& failure) const;
    void openFixGuide();
    void closeFixGuide();

signals:
    // The page does each of these before the signal returns.
    void showSettingsPanel(const corvane::InstalledPrinter& printer);
    void closeSettingsPanel();
    void comeToFront();

private:
    QCoro::Task<> scanAllWithLoading();
    QCoro::Task<> removeAll();
    QCoro::Task<> restartAll();
    void showLoading(const QString& message);

    /// Support's requests come with the time of their arrival, and are logged step by step.
    void beginOpeningSettings(const InstalledPrinter& printer, std::optional<SteadyTime> requestedAt);
    void finishOpeningSettings(const InstalledPrinter& printer, std::optional<SteadyTime> requestedAt);
    void presentSetupSheet(const UnsetPrinter& printer);
    void closeSetupSheet(std::optional<UnsetPrinter>& target);

    void remoteOpenSettings(const QString& queueName, const QString& serial);
    void remoteCloseSettings();
    void remoteOpenSetup(const RemoteSetupTarget& target);

    bool m_isLoading = false;
    QString m_loadingMessage = "Scanning for Printers...";
    std::optional<UnsetPrinter> m_reconnectTarget;
    std::optional<UnsetPrinter> m_bluetoothTarget;
    std::optional<BluetoothFixTarget> m_fixGuideTarget;
    std::optional<QString> m_openingSettingsFor; // A `settingsKey`.
    QString m_permissionSettingsNote;
};

}
