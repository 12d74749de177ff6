#include "ui/network/model/WiFiScanFlow.h"

#include "core/Compose.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"
#include "ui/network/model/USBRelease.h"
#include "ui/network/model/WiFiCommands.h"

namespace corvane {

QCoro::Task<QStringList> WiFiScanFlow::run() const {
    co_await freeUSB();
    co_await describePrintSystem();
    const auto [names, duplicates] = WiFiCommands::parseScanReply(bodyOf(co_await resetAndScan()));

    if (duplicates > 0) {
        m_log(compose("ℹ️ Deduped {} near-duplicate SSID {} (dual-band / mesh / casing).", duplicates,
                      duplicates == 1 ? "entry" : "entries"));
    }
    m_log(names.isEmpty() ? "❌ No SSIDs parsed from response"
                          : compose("✓ Found {} network(s): {}", names.size(), names.join(", ")));
    co_return names;
}

QCoro::Task<> WiFiScanFlow::freeUSB() const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_log(words.scanFreeingUSB);
    logAll(co_await USBRelease::killUSBQueues(m_context));
    // The scan pauses no queue, whichever it freed.
    m_log(words.scanNothingPaused);
}

QCoro::Task<> WiFiScanFlow::describePrintSystem() const {
    m_log("▸ Checking CUPS state…");
    QStringList queues;
    QStringList processes;
    co_await onWorker([&] {
        for (const CupsQueue& queue : m_context.services.installer.queues.cups.tools.listQueues().value_or(QueueList()))
            queues += queue.line();
        processes = m_context.services.platform.printSystem.printingProcesses();
    });

    m_log("▸ lpstat -v:");
    logAll(queues.isEmpty() ? QStringList("(no queues)") : queues, "  ");
    m_log(processes.isEmpty() ? "▸ CUPS processes: (none)" : "▸ CUPS processes: ");
    logAll(processes, "  ");
}

/// The printer's reply as it came.
QCoro::Task<QString> WiFiScanFlow::resetAndScan() const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_log(words.scanResetting);
    m_log(words.scanResetBatch);
    const CommandBatch batch = WiFiCommands::reset();
    const PrinterEnvelope::SendResult reset = co_await m_context.send(batch);
    m_log(reset.ok ? words.scanResetDone(reset.returnedSerial)
                   : words.scanResetUnconfirmed(reset.error.value_or("(unknown)")));

    m_log(words.scanSending);
    m_log(words.scanBatch);
    if (PrinterEnvelope::openedButNotClosed(reset, batch.tag)) {
        m_log("❌ The printer began WIFI RESET but never finished — skipping WIFI SCAN. Turn the printer off, wait 10 "
              "seconds, turn it back on, then scan again.");
        m_context.markUnresponsive();
        co_return QString();
    }

    const WiFiScanResult scan = co_await m_context.services.printerManager.sendWifiScan(m_context.serial(), 30s);
    logAll(scan.transcript);
    co_return scan.reply;
}

QString WiFiScanFlow::bodyOf(const QString& reply) const {
    using enum PrinterEnvelope::ExtractResult::Kind;
    const auto [kind, body, returnedSerial] =
        PrinterEnvelope::extract(WiFiCommands::scanTag, reply, m_context.serial());
    const WiFiLogWords& words = SystemWords::here().wifi;
    if (kind == malformed) {
        m_log(words.scanUnmarked);
        return reply;
    }
    m_log(kind == ok ? words.scanWhole(returnedSerial) : words.scanOtherSerial(returnedSerial, m_context.serial()));
    return body;
}

void WiFiScanFlow::logAll(const QStringList& lines, const QString& indent) const {
    for (const QString& line : lines)
        m_log(indent + line);
}

}
