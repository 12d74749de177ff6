/// Setting a printer up over Bluetooth, and repairing its connection, from its settings window. Each run ends in the
/// window's result alert or in the fix guide.
#pragma once

#include "bluetooth/BluetoothAutoPairer.h"
#include "ui/guides/model/BluetoothFixTarget.h"
#include "ui/settings/model/MoreSettingsModel.h"

namespace corvane {

class BluetoothTools : public ViewModel {
public:
    explicit BluetoothTools(std::shared_ptr<MoreSettingsModel> window)
        : m_window(std::move(window)), m_services(m_window->target.services), m_printer(m_window->printer()) {}

    /// Asks which of the two it is to be.
    AlertModel actionChoice;
    void showActionChoice();

    QCoro::Task<> bluetoothSetupFromTools();
    QCoro::Task<> repairBluetoothFromTools();

    /// What the fix guide is open for.
    [[nodiscard]] const std::optional<BluetoothFixTarget>& bluetoothFixTarget() const { return m_fixTarget; }
    void closeFixGuide();

private:
    struct Radio {
        QString mac;
        BTTransportKind transport;
    };

    /// Nothing when the user has been told why not.
    QCoro::Task<std::optional<Radio>> findRadio(QString logLabel, QString retryAdvice);

    // Each gives the message for the user.
    QCoro::Task<QString> setUpBLE(QString mac);
    QCoro::Task<QString> setUpClassic(QString mac);

    [[nodiscard]] QString bluetoothQueueDisplayName() const;

    const std::shared_ptr<MoreSettingsModel> m_window;
    const AppServices m_services;
    const InstalledPrinter& m_printer;
    std::optional<BluetoothFixTarget> m_fixTarget;
};

}
