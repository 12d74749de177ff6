/// The windowed application's front door for talking to a printer over USB, TCP or Bluetooth. Made once in `app/`.
/// Main thread only; every exchange runs on a worker. A failure means that the printer did not get the command:
/// silence after a write is a success. While a printer takes new firmware, everything but the upload's own exchanges
/// is refused, for a command in the middle of an image ruins both.
#pragma once

#include "bluetooth/BluetoothRequest.h"
#include "link/FirmwareHold.h"
#include "link/PrinterCommands.h"
#include "link/PrinterEnvelope.h"
#include "printer/FirmwareTransfer.h"
#include "printer/PrinterRoads.h"
#include "printer/ReportReader.h"
#include "printer/WiFiScan.h"

#include <QCoroTask>
#include <QObject>

#include <deque>

namespace corvane {

struct BluetoothServices;
class InstallerState;

struct PrinterAddress {
    QString serial;
    QString ipAddress; // Empty for USB.
};

struct BluetoothAddress {
    QString btMac;
    QString modelHint;
};

/// Whose exchange it is.
enum class Caller { anyone, firmwareUpload };

class PrinterManager : public QObject {
    Q_OBJECT

public:
    static constexpr char noSelection[] = "None";

    PrinterManager(Runtime runtime, Links& links, BluetoothServices& bluetooth, PrinterLookupTable& registry,
                   const InstallerState& installer);

    // The USB printers, and the current one: the one that the operations without an address go to.

    /// Their serial numbers, as of the last `loadPrinters`.
    [[nodiscard]] QStringList printers() const;
    [[nodiscard]] const QString& selectedPrinter() const { return m_selectedPrinter; }
    [[nodiscard]] const std::optional<PrinterInfo>& currentPrinter() const { return m_currentPrinter; }
    [[nodiscard]] const QString& status() const { return m_status; }

    QCoro::Task<> loadPrinters();
    void selectPrinter(const QString& serial);
    QCoro::Task<> getCurrentStatus();

    /// Among the printers on the bus now, waiting a second for one that is coming back. It becomes the current one.
    QCoro::Task<std::optional<PrinterInfo>> findUSBPrinter(QString serial);
    QCoro::Task<bool> serialOnUSBBus(QString serial);

    // Commands. An address with an IP address goes over TCP, any other over USB.

    /// The console: a line feed after each entry. The replies and errors of `sendCommand`, `sendCommandTo` and
    /// `sendCommandRawTo` are added to it; a view empties it.
    [[nodiscard]] const QString& commandResult() const { return m_commandResult; }
    void setCommandResult(QString text);

    /// To the current printer, untrimmed; the outcome goes only to the console.
    QCoro::Task<> sendCommand(QString command);
    QCoro::Task<Outcome> sendCommandTo(PrinterAddress address, QString command, std::optional<Duration> timeout = {});
    /// Without the exit prefix.
    QCoro::Task<Outcome> sendCommandRawTo(PrinterAddress address, QString command, Duration timeout);
    /// Reads no reply over USB.
    QCoro::Task<Outcome> sendCommandOnlyTo(PrinterAddress address, QString command);

    /// Over USB, between tags and with the printer's serial, so that the reply is known to be whole and its own.
    QCoro::Task<PrinterEnvelope::SendResult> sendEnveloped(QString serial, QString tag, QString command,
                                                           Duration timeout);

    /// Byte for byte; over USB whenever the printer is on the bus.
    QCoro::Task<Outcome> sendRawDataTo(PrinterAddress address, QByteArray data);

    QCoro::Task<WiFiScanResult> sendWifiScan(QString serial, Duration totalTimeout);

    // Bluetooth.

    [[nodiscard]] QString bluetoothMAC(const InstalledPrinter& printer) const;
    /// The PIN in that printer's own report, when that is the report last read; otherwise the factory's.
    [[nodiscard]] QString bluetoothPIN(const QString& mac) const;

    /// Reads a reply only when given a time for it. Goes once, since the command may print.
    QCoro::Task<Outcome> sendBluetoothCommandAsync(BluetoothAddress address, QString command,
                                                   std::optional<Duration> replyTimeout = {});
    /// For a question that prints nothing: a printer that stays silent is asked again.
    QCoro::Task<Outcome> sendBluetoothQueryAsync(BluetoothAddress address, QByteArray query, Duration replyTimeout);
    QCoro::Task<Outcome> sendBluetoothRawAsync(BluetoothAddress address, QByteArray data);

    // By the best road to an installed printer: USB, then the network, then Bluetooth.

    QCoro::Task<Outcome> sendCommandTransportAware(InstalledPrinter printer, QString command);
    QCoro::Task<Outcome> sendCommandRawTransportAware(InstalledPrinter printer, QString command, Duration timeout);
    QCoro::Task<Outcome> sendRawTransportAware(InstalledPrinter printer, QByteArray data);

    // The configuration report. Each retrieval gives its own result, and nothing when it failed.

    /// The last report that was read, of whichever printer: a window uses the result of its own retrieval instead.
    [[nodiscard]] const AllConfig& allConfig() const { return m_allConfig; }
    /// A view's edit of the report in memory. It goes neither to the printer nor to disk, and the next report that is
    /// read replaces it.
    void editAllConfig(const QString& key, const QString& value);

    /// Of the current printer.
    QCoro::Task<std::optional<AllConfig>> parseAllConfig();
    /// Of the USB printer with that serial, or else of the current one.
    QCoro::Task<std::optional<AllConfig>> parseAllConfigEnveloped(Duration timeout, std::optional<QString> serial = {},
                                                                  Caller caller = Caller::anyone);
    /// Of whichever printer has that address: its "Serial" tells.
    QCoro::Task<std::optional<AllConfig>> parseAllConfigTCP(QString ipAddress, Caller caller = Caller::anyone);
    QCoro::Task<std::optional<AllConfig>> parseAllConfigBluetooth(BluetoothAddress address);

    // Firmware.

    QCoro::Task<std::optional<FirmwareTransport>> selectFirmwareTransport(PrinterAddress address);
    /// The upload's callbacks are called on a worker.
    QCoro::Task<FirmwareResult> sendFirmwareSmart(FirmwareUpload upload);

signals:
    /// The list, the selection, the status, the console or the report.
    void changed();

private:
    struct Road {
        PrinterAddress wired;
        std::optional<BluetoothAddress> bluetooth;
        bool isHeld = false; // By a firmware upload, whichever road it takes.
    };

    /// Whether a firmware upload holds the printer that any of these name. Says so in the hub's log.
    [[nodiscard]] bool isHeld(const FirmwareHold::Printer& printer) const;

    QCoro::Task<Road> roadTo(InstalledPrinter printer);
    QCoro::Task<Outcome> send(PrinterAddress address, QString command, CommandStyle style);
    QCoro::Task<Outcome> onUSBPrinter(QString serial, std::function<Outcome(const PrinterInfo&)> exchange);
    QCoro::Task<Outcome> sendBluetooth(BluetoothAddress address, QByteArray data, std::optional<Duration> replyTimeout,
                                       bool mayResend = false);
    std::optional<AllConfig> publish(std::optional<AllConfig> report);
    void appendToConsole(const QString& entry);

    const Runtime m_runtime;
    Links& m_links;
    BluetoothServices& m_bluetooth;
    const InstallerState& m_installer;
    const CommandSender m_sender;
    const ReportReader m_reports;

    QList<PrinterInfo> m_attached;
    QString m_selectedPrinter = noSelection;
    std::optional<PrinterInfo> m_currentPrinter;
    QString m_status = "Off";
    QString m_commandResult;
    struct ConsoleCommand {
        PrinterInfo printer;
        QString command;
    };
    std::deque<ConsoleCommand> m_consoleCommands; // The first is being sent.
    AllConfig m_allConfig;
};

}
