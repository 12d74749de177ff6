/*
 * Drives a firmware upload from file choice to outcome and keeps a mirrored state in step with it.
 * Appearing picks a transport and, over USB, reads the running version; an upload attempt then
 * picks the transport again and goes straight to the transfer over USB, or through a confirmation
 * alert over the network. The transfer reads the file on a worker and hands the bytes to a run
 * object, whose callbacks feed status, log and progress back here. The phase guards it all: while
 * it is preparing or uploading, neither a new file nor a second upload is accepted.
 */
#include "ui/guides/model/FirmwareUploadModel.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Mac.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "printer/PrinterManager.h"
#include "registry/PrinterLookupTable.h"
#include "support/MirroredStates.h"
#include "ui/guides/model/FirmwareUploadRun.h"

#include <QFileInfo>

namespace corvane {

namespace {

constexpr qsizetype keptLogLines = 300;
// Lower than the kept count, so the mirror gets only the tail: with 300 lines kept, it shows the
// last 200.
constexpr qsizetype mirroredLogLines = 200;

QString networkName(const QString& connectionType) {
    const QString type = connectionType.toUpper();
    if (type == "WIFI")
        return "Wi-Fi";
    // Other types fall through to the general word, such as a printer recorded as USB that is now
    // reached by its IP address.
    return type == "ETHERNET" || type == "LAN" ? "Ethernet" : "Network";
}

PrinterAddress addressOf(const InstalledPrinter& printer) {
    // A dash in the record stands for no address and must not be passed on as one.
    return {printer.serialNumber, printer.ipAddress == "—" ? QString() : printer.ipAddress};
}

}

/// A printer on USB or the network may have Bluetooth queues too: the registry knows its radio's address.
QString FirmwareUploadModel::bluetoothMacOf(const InstalledPrinter& printer) const {
    // The record's own address counts only for a Bluetooth connection; on any other it may belong
    // to a different interface.
    if (!macKey(printer.macAddress).isEmpty() && printer.connectionType.contains("Bluetooth", Qt::CaseInsensitive))
        return printer.macAddress;
    const auto entry = m_services.installer.lookupTable.findFirst([&](const PrinterLookupEntry& candidate) {
        // Without a serial number nothing may match, or the printer could be given another one's
        // radio address.
        return !printer.serialNumber.isEmpty() && candidate.matchesSerial(printer.serialNumber) &&
               !candidate.bluetoothMAC.isEmpty();
    });
    return entry ? entry->bluetoothMAC : QString();
}

FirmwareUploadModel::FirmwareUploadModel(AppServices services, InstalledPrinter printer)
    : m_services(services), m_printer(std::move(printer)) {
    connect(this, &ViewModel::changed, this, &FirmwareUploadModel::pushFirmwareUploadMirror);
    // The alert has its own signal, and the mirror also reports whether it is open.
    connect(&networkConfirmation, &AlertModel::changed, this, &FirmwareUploadModel::pushFirmwareUploadMirror);
}

QCoro::Task<> FirmwareUploadModel::appeared() {
    const auto self = keepAlive();
    if (std::exchange(m_isOnScreen, true))
        co_return;
    // Needs the on-screen flag set just above, since the push does nothing without it.
    pushFirmwareUploadMirror();

    PrinterManager& manager = m_services.printerManager;
    change(m_plannedTransport, co_await manager.selectFirmwareTransport(addressOf(m_printer)));
    // Over the network no version is read, so the first upload there has no earlier version to
    // compare with.
    if (!m_plannedTransport || m_plannedTransport->ip)
        co_return;
    const auto report = co_await manager.parseAllConfigEnveloped(3s, m_printer.serialNumber);
    if (const QString version = report.value_or(AllConfig()).value("Firmware"); !version.isEmpty()) {
        m_prevFirmwareVersion = version;
        appendLog("Pre-upload firmware version: " + version);
    }
}

void FirmwareUploadModel::disappeared() {
    // The flag drops before the clearing, so that later changes from a running upload cannot fill
    // the mirror again.
    if (std::exchange(m_isOnScreen, false))
        m_services.mirrors.openFirmwareUploadUIState.clear();
}

void FirmwareUploadModel::selectFile(const QString& path) {
    if (isBusy())
        return;
    m_selectedPath = path;
    m_fileSize = QFileInfo(path).size();
    m_progress = {.totalBytes = m_fileSize};
    m_statusMessage.clear();
    m_phase = Phase::idle;
    // Logging emits the change signal, which publishes the plain assignments above; it has to stay
    // last.
    appendLog(compose("Selected: {} ({})", path, formatBytes(m_fileSize)));
}

QCoro::Task<> FirmwareUploadModel::attemptUpload() {
    const auto self = keepAlive();
    if (!canUpload())
        co_return;
    change(m_phase, Phase::preparing);
    // Chosen afresh, as the cable may have been plugged in or pulled since the sheet appeared.
    m_plannedTransport = co_await m_services.printerManager.selectFirmwareTransport(addressOf(m_printer));
    // The upload checks `canUpload()` again, which is false while preparing, so the phase must
    // return to idle first.
    change(m_phase, Phase::idle);

    if (!m_plannedTransport) {
        refuse("No reachable transport for this printer.",
               "❌ No reachable transport — cable disconnected and no IP available.");
    } else if (!m_isOnScreen) {
        co_return; // Closed during the check: nobody would see the upload, or keep the application from quitting.
    } else if (!m_plannedTransport->ip) {
        co_await beginUpload();
    } else {
        networkConfirmation.show(
            {"Upload firmware over the network?",
             compose("USB cable not connected. The firmware will be sent to {} over Wi-Fi or Ethernet.\n\nWireless "
                     "firmware updates can take several minutes and will fail if the connection drops mid-transfer. "
                     "For maximum reliability, connect a USB cable first.\n\nContinue with network upload?",
                     *m_plannedTransport->ip),
             {AlertButton::cancel(), {"Upload over Network", AlertButton::Role::normal, [this] { beginUpload(); }}}});
    }
}

QCoro::Task<> FirmwareUploadModel::beginUpload() {
    const auto self = keepAlive();
    if (!canUpload())
        co_return;
    // Set before the first suspension, so that a second call finds the model busy.
    change(m_phase, Phase::uploading);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const std::optional<QByteArray> image = co_await onWorker([path = m_selectedPath] { return Files::read(path); });
    if (!image) {
        refuse("Could not read the firmware file.", compose("❌ Could not read file at {}.", m_selectedPath));
        co_return;
    }
    if (image->isEmpty()) {
        refuse("Firmware file is empty.", "❌ File is empty.");
        co_return;
    }

    // The total comes from the bytes read, as the file may have changed size since it was
    // selected.
    m_progress = {.totalBytes = image->size()};
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    FirmwareUploadRun run(m_services, addressOf(m_printer), bluetoothMacOf(m_printer),
                          {.status = [this](const QString& text) { change(m_statusMessage, text); },
                           .log = [this](const QString& line) { appendLog(line); },
                           .progress = [this](const UploadProgress& progress) { change(m_progress, progress); }});
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const FirmwareUploadRun::Result result = co_await run.upload(*image, *m_plannedTransport, m_prevFirmwareVersion);

    // Becomes the baseline for the next upload in this sheet; it is empty if the printer did not
    // answer afterwards.
    m_prevFirmwareVersion = result.runningVersion;
    m_phase = result.outcome.ok ? Phase::succeeded : Phase::failed;
    m_statusMessage = result.outcome.text;
    // With no path `canUpload()` is false, so another upload needs a file to be picked again,
    // after a failure too.
    m_selectedPath.clear();
    m_fileSize = 0;
    appendLog(result.logLine);
}

// Goes back to idle rather than failed: the mirror does not count it as finished, and the selected
// file stays for another try.
void FirmwareUploadModel::refuse(const QString& status, const QString& logLine) {
    m_phase = Phase::idle;
    m_statusMessage = status;
    appendLog(logLine);
}

void FirmwareUploadModel::appendLog(const QString& line) {
    m_logLines += compose("[{}] {}", toUtcDateTime(m_services.runtime.clock.now()).toString("HH:mm:ss"), line);
    // Each call adds one line, so removing one is enough: 301 becomes 300.
    if (m_logLines.size() > keptLogLines)
        m_logLines.removeFirst();
    m_services.installer.log("[Firmware] " + line);
    emit changed();
}

QString FirmwareUploadModel::fileName() const {
    return QFileInfo(m_selectedPath).fileName();
}

FirmwareUploadModel::TransportLine FirmwareUploadModel::transportLine() const {
    if (!m_plannedTransport)
        return {"magnifyingglass", Tone::secondary, "Detecting transport…"};
    if (!m_plannedTransport->ip)
        return {"cable.connector", Tone::velmoraPrimary, "Uploading via USB (preferred)"};
    return {"network", Tone::orange,
            compose("Uploading via {} ({})", networkName(m_printer.connectionType), *m_plannedTransport->ip)};
}

void FirmwareUploadModel::pushFirmwareUploadMirror() {
    if (!m_isOnScreen)
        return;
    // Stays empty until a transport is known.
    QString transport;
    if (m_plannedTransport)
        transport = m_plannedTransport->ip ? "ip:" + *m_plannedTransport->ip : "usb";
    m_services.mirrors.openFirmwareUploadUIState.set(FirmwareUploadUIState{
        .serial = m_printer.serialNumber,
        .model = m_printer.model,
        .connection = m_printer.connectionType,
        .fileName = fileName(),
        .fileSize = m_fileSize,
        .transport = transport,
        .isUploading = isUploading(),
        .bytesSent = m_progress.bytesSent,
        .totalBytes = m_progress.totalBytes,
        .finished = m_phase == Phase::succeeded || m_phase == Phase::failed,
        .success = m_phase == Phase::succeeded,
        .statusMessage = m_statusMessage,
        .logLines = m_logLines.last(std::min(m_logLines.size(), mirroredLogLines)),
        .showIPConfirm = networkConfirmation.isOpen(),
    });
}

}
