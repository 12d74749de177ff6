#include "ui/guides/model/FirmwareUploadRun.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"

#include <QCoreApplication>

namespace corvane {

namespace {

constexpr char trailer[] = "\r\nOUT \"end\"\r\n";
/// What the printer prints of the trailer: it says that the printer read the bytes, not that its loader took them.
constexpr char trailerEcho[] = "end";
constexpr int verificationAttempts = 8;

bool hasErrorMarker(const QString& text) {
    return std::ranges::any_of(std::array{"+ERR", "ERROR", "REJECT", "FAIL"},
                               [&](const char* marker) { return text.contains(marker, Qt::CaseInsensitive); });
}

}

FirmwareUploadRun::FirmwareUploadRun(AppServices services, PrinterAddress printer, QString bluetoothMac,
                                     Reports reports)
    : m_services(services),
      m_printer(std::move(printer)),
      m_bluetoothMac(bluetoothMac),
      m_report(std::move(reports)),
      m_start(services.runtime.clock.steadyNow()),
      m_pause(std::make_shared<QueuePause>(
          services.installer.queues.cups.tools, services.platform.printSystem, services.runtime.paths,
          QueuePause::Printer{
              .serial = m_printer.serial, .ipAddress = m_printer.ipAddress, .bluetoothMac = std::move(bluetoothMac)})),
      m_keeper(services.runtime.clock),
      m_holdRenewer(services.runtime.clock) {
    connect(qApp, &QCoreApplication::aboutToQuit, this, &FirmwareUploadRun::finishBeforeQuitting);
}

QCoro::Task<FirmwareUploadRun::Result> FirmwareUploadRun::upload(QByteArray image, FirmwareTransport transport,
                                                                 QString previousVersion) {
    m_report.status("Pausing print queue…");
    m_report.log(compose("── Firmware upload started — {} ──", formatBytes(image.size())));
    if (const std::optional<QString> refusal = co_await pauseQueues()) {
        co_return Result{Outcome::failure("Upload failed: " + *refusal), "❌ Upload failed: " + *refusal,
                         previousVersion};
    }

    m_report.status("Uploading firmware to printer…");
    const FirmwareResult sent = co_await send(image, transport);
    if (!sent.ok) {
        co_await restoreQueues(false);
        co_return Result{Outcome::failure("Upload failed: " + sent.text), "❌ Upload failed: " + sent.text,
                         previousVersion};
    }
    m_report.log(
        compose("✓ Bytes delivered ({} sent via {}).", formatBytes(image.size()), sent.transport->displayLabel()));

    m_report.status("Holding print queue paused for 0.3 s data flush…");
    m_report.log(SystemWords::here().upload.flushHold);
    co_await m_services.runtime.clock.delay(300ms);
    m_report.log(SystemWords::here().upload.flushHoldDone);

    const QString version = co_await verify(*sent.transport);
    Result result = conclude(version, previousVersion);
    m_report.status("Restoring print queue…");
    // The log names the path that the upload really took: a rejected or unanswered image is no success.
    co_await restoreQueues(result.outcome.ok);
    co_return result;
}

QCoro::Task<std::optional<QString>> FirmwareUploadRun::pauseQueues() {
    const WallTime now = m_services.runtime.clock.now();
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const QueuePause::Paused paused = co_await onWorker([this, now] { return m_pause->pause(now); });
    if (paused.isTaken)
        co_return FirmwareHold::anotherUpload;
    m_holdRenewer.startRepeating(1s, 1s, [this] { renewHold(); });
    m_pausedNames = paused.names.join(", ");
    if (const QStringList underWay =
            paused.waiting.isEmpty() ? QStringList() : co_await stopAfterJobsUnderWay(paused.waiting);
        !underWay.isEmpty()) {
        // Those whose job went on were never stopped, so the log names as paused and restored only the others.
        QStringList stopped = paused.names;
        stopped.removeIf([&](const QString& name) { return underWay.contains(name); });
        m_pausedNames = stopped.join(", ");
        if (!m_pausedNames.isEmpty())
            m_report.log("Paused queue(s): " + m_pausedNames);
        const QStringList jobs = co_await onWorker([pause = m_pause, underWay] { return pause->jobsOf(underWay); });
        co_await restoreQueues(false);
        co_return FirmwareHold::jobsStillUnderWay(jobs);
    }
    if (!m_pausedNames.isEmpty())
        m_report.log("Paused queue(s): " + m_pausedNames);
    // Said before the first byte goes, so that the user can still stop what is sent that way.
    if (!paused.notPaused.isEmpty()) {
        m_report.log(compose("⚠️ Could not pause queue(s): {} — a job sent to them now may reach the printer during "
                             "the upload.",
                             paused.notPaused.join(", ")));
    }
    if (!paused.isHeld)
        m_report.log("⚠️ Could not mark this printer as taking new firmware — other programs may still send to it "
                     "during the upload.");
    co_await m_services.runtime.clock.delay(300ms);

    m_keeper.startRepeating(0s, 1s, [this] { keepQueuesPaused(); });
    if (!m_pausedNames.isEmpty())
        m_report.log(SystemWords::here().upload.keeperStarted(m_pausedNames));
    co_return std::nullopt;
}

/// Stopping a queue puts its job back in line, to print again later, though it may have reached the printer: such a
/// queue is stopped once it prints none, within the time the image would wait for it anyway.
QCoro::Task<QStringList> FirmwareUploadRun::stopAfterJobsUnderWay(QStringList waiting) {
    Clock& clock = m_services.runtime.clock;
    m_report.log(compose("Waiting up to {} s for the job under way in {} to end before pausing the queue…",
                         std::chrono::duration_cast<std::chrono::seconds>(sendsUnderWayWait).count(),
                         waiting.join(", ")));
    const Deadline deadline(clock, sendsUnderWayWait);
    while (!waiting.isEmpty()) {
        if (deadline.hasPassed())
            co_return waiting;
        co_await clock.delay(500ms);
        waiting = co_await onWorker([pause = m_pause] { return pause->stopWhereSafe(); });
    }
    co_return {};
}

void FirmwareUploadRun::keepQueuesPaused() {
    // A pass that still runs shares the pause: slow tools must not pile passes up ahead of the restore.
    if (m_pause.use_count() == 1)
        Workers::start([pause = m_pause] { pause->keepPaused(); });
}

/// Apart from the keeper, whose tools may take longer than the hold lasts. One renewal at a time.
void FirmwareUploadRun::renewHold() {
    if (m_renewalUnderWay.use_count() == 1) {
        Workers::start([pause = m_pause, underWay = m_renewalUnderWay, now = m_services.runtime.clock.now()] {
            pause->renewHold(now);
        });
    }
}

QCoro::Task<> FirmwareUploadRun::restoreQueues(bool hasSucceeded) {
    // An upload that gave up on a job under way never started its keeper.
    if (m_keeper.isActive())
        m_report.log(hasSucceeded ? SystemWords::here().upload.keeperStoppedOnSuccess
                                  : SystemWords::here().upload.keeperStoppedOnFailure);
    m_keeper.stop();
    m_holdRenewer.stop();
    const PausedQueues::Enabling restored = co_await onWorker([this] { return m_pause->restore(); });
    if (!restored.left.isEmpty())
        m_report.log(compose(PausedQueues::notRestoredNotice, restored.left.join(", ")));
    else if (!restored.keptStopped.isEmpty() && !restored.enabled.isEmpty())
        m_report.log("Restored queue(s): " + restored.enabled.join(", "));
    else if (restored.keptStopped.isEmpty() && !m_pausedNames.isEmpty())
        m_report.log("Restored queue(s): " + m_pausedNames);
    if (!restored.keptStopped.isEmpty())
        m_report.log(compose(PausedQueues::keptStoppedNotice, restored.keptStopped.join(", ")));
}

QCoro::Task<FirmwareResult> FirmwareUploadRun::send(QByteArray image, FirmwareTransport transport) {
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto onProgress = [this](qsizetype sent, qsizetype total) {
        const UploadProgress progress{sent, total, m_services.runtime.clock.steadyNow() - m_start};
        QMetaObject::invokeMethod(
            this, [=, this] { m_report.progress(progress); }, Qt::QueuedConnection);
    };
    const auto onDwellByte = [this](const QByteArray& bytes) {
        QMetaObject::invokeMethod(
            this, [=, this] { hearBootloader(bytes); }, Qt::QueuedConnection);
    };
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)

    m_isSending = true;
    const FirmwareResult result = co_await m_services.printerManager.sendFirmwareSmart({
        .serial = m_printer.serial,
        .ipAddress = transport.ip.value_or(QString()),
        .image = image,
        .transfer = {.trailer = trailer, .postWriteDwell = 500ms, .onProgress = onProgress, .onDwellByte = onDwellByte},
        .holdOwner = m_pause->holdOwner(),
        .networkAddresses = {m_printer.ipAddress.trimmed()},
        .bluetoothMac = m_bluetoothMac,
    });
    m_isSending = false;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // The last progress may still be on its way.
    co_return result;
}

void FirmwareUploadRun::hearBootloader(const QByteArray& bytes) {
    const QString text = responseToString(bytes).value_or(QString()).trimmed();
    if (text.isEmpty())
        return;
    m_report.log(SystemWords::here().upload.loaderAnswer(text, hasErrorMarker(text)));
    m_bootloaderOutput += text;
    // Over all the blocks, as a marker may be split between two.
    m_bootloaderSawError = hasErrorMarker(m_bootloaderOutput.join(QString()));
}

QCoro::Task<QString> FirmwareUploadRun::verify(FirmwareTransport transport) {
    Clock& clock = m_services.runtime.clock;
    m_report.status("Validating firmware on printer (please don't disconnect)…");
    m_report.log("── Post-upload verification ──");
    const UploadLogWords& words = SystemWords::here().upload;
    m_report.log(transport.ip ? words.restartOnNetwork : words.restartOnUSB);
    co_await clock.delay(6s);
    if (!transport.ip) {
        m_report.status("Re-enumerating USB bus…");
        m_report.log("Re-enumerating USB bus…");
        co_await m_services.printerManager.loadPrinters();
    }

    m_report.log(words.versionPolls);
    for (int attempt = 1; attempt <= verificationAttempts; ++attempt) {
        m_report.status(compose("Verifying firmware version ({}/{})…", attempt, verificationAttempts));
        const QString version = co_await readVersion(transport);
        const QString heading = compose("  attempt {}/{} — ", attempt, verificationAttempts);
        if (!version.isEmpty()) {
            m_report.log(heading + "printer responded, firmware: " + version);
            co_return version;
        }
        m_report.log(heading + "no response yet…");
        co_await clock.delay(3s);
    }
    co_return QString();
}

QCoro::Task<QString> FirmwareUploadRun::readVersion(FirmwareTransport transport) {
    PrinterManager& manager = m_services.printerManager;
    if (!transport.ip)
        co_return (co_await manager.parseAllConfigEnveloped(3s, m_printer.serial, Caller::firmwareUpload))
            .value_or(AllConfig())
            .value("Firmware");

    const AllConfig report =
        (co_await manager.parseAllConfigTCP(*transport.ip, Caller::firmwareUpload)).value_or(AllConfig());
    const bool isThisPrinter = m_printer.serial.isEmpty() || serialsMatch(report.value("Serial"), m_printer.serial);
    co_return isThisPrinter ? report.value("Firmware") : QString();
}

FirmwareUploadRun::Result FirmwareUploadRun::conclude(const QString& version, const QString& previousVersion) const {
    if (m_bootloaderSawError) {
        const UploadLogWords& words = SystemWords::here().upload;
        return {Outcome::failure(words.rejected(m_bootloaderOutput)), words.rejectedLine, version};
    }
    if (version.isEmpty()) {
        return {Outcome::failure("Upload bytes delivered, but the printer didn't respond within 30 s. Power-cycle the "
                                 "printer and check Settings → Information → Firmware to confirm the new version."),
                "⚠️ No ALLCONFIG response after 30 s — manual verification required."};
    }
    // The same version and not a word from the loader: most likely no image was taken, and the printer read the bytes
    // as commands. Only a loader's answer tells that apart from flashing the same version again.
    if (version == previousVersion && !hasLoaderAnswered()) {
        return {Outcome::failure(compose("The printer still runs firmware {}, as before the upload, and its loader "
                                         "did not answer: the file was most likely not firmware for this printer, "
                                         "which may have read it as commands. Upload this printer's firmware image.",
                                         version)),
                compose("⚠️ Firmware unchanged ({} → {}) and no answer from the printer's loader — the file was most "
                        "likely not taken as firmware.",
                        version, version),
                version};
    }
    if (version == previousVersion) {
        return {Outcome::success(compose(
                    "Upload complete. Printer reflashed firmware {} (same version — useful for repair / refresh).",
                    version)),
                compose("✓ Firmware reflashed ({} → {}).", version, version), version};
    }
    const QString before = previousVersion.isEmpty() ? "(unknown)" : previousVersion;
    return {Outcome::success(compose("Upload complete. Printer rebooted to firmware {} (was {}).", version, before)),
            compose("✓ Firmware updated {} → {}.", before, version), version};
}

bool FirmwareUploadRun::hasLoaderAnswered() const {
    for (const QString& block : m_bootloaderOutput) {
        for (const QString& line : block.split(u'\n')) {
            if (!line.trimmed().isEmpty() && line.trimmed() != trailerEcho)
                return true;
        }
    }
    return false;
}

/// The event loop has ended, so the flow will not go on. Half an image can ruin a printer: the transfer gets a while
/// to finish before jobs may reach it again.
void FirmwareUploadRun::finishBeforeQuitting() {
    if (m_isSending)
        Workers::waitForIdle(30s);
    m_pause->restore();
}

}
