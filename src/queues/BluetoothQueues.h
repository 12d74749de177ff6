/// Makes and finds the queues of Bluetooth printers: an engine queue where the engine serves the printer, else one
/// with the maker's driver. Blocks, the administrator's prompt included: for workers, on any thread.
#pragma once

#include "platform/Platform.h"
#include "queues/LpadminArguments.h"
#include "queues/QueueList.h"

namespace corvane {

class CupsTools;
class InstallerLog;
class QueueInstallation;
class QueueNaming;
class VendorDrivers;

struct BluetoothPrinter {
    QString model;
    QString macAddress;
    QString serial;
};

/// Ends in the serial's last characters when another printer of the model has a Bluetooth queue.
[[nodiscard]] QString bluetoothDisplayName(const BluetoothPrinter& printer, const QueueList& queues);

class BluetoothQueues {
public:
    struct Collaborators {
        Platform platform;
        CupsTools& tools;
        InstallerLog& log;
        const QueueNaming& naming;
        const VendorDrivers& drivers;
        QueueInstallation& installation;
    };

    explicit BluetoothQueues(Collaborators collaborators) : m_with(collaborators) {}

    /// A Classic queue. Once it is made, the printer's BLE queues are removed.
    [[nodiscard]] bool installBluetoothDriver(const BluetoothPrinter& printer);

    /// When it needs the backend and that is missing, the user is asked for an administrator's password.
    [[nodiscard]] bool installBLEDriver(const BluetoothPrinter& printer);
    [[nodiscard]] bool isBLEBackendInstalled() const;

    /// A queue that serves the printer over Bluetooth, directly or through an engine.
    [[nodiscard]] std::optional<QString> bluetoothQueueName(const QString& mac, const QString& serial);

private:
    [[nodiscard]] std::optional<QueueList> queuesUnlessRefused(const BluetoothPrinter& printer);
    [[nodiscard]] bool installClassicQueue(const BluetoothPrinter& printer, const QueueList& queues);
    [[nodiscard]] bool installBLEQueue(const QueueDefinition& queue, const BluetoothPrinter& printer);
    [[nodiscard]] bool installBackendAndQueue(const QueueDefinition& queue, const QStringList& lpadminArguments);
    void removeBLEQueues(const QString& mac, const QueueList& queues);
    void reportInstall(const BluetoothPrinter& printer);

    const Collaborators m_with;
};

}
