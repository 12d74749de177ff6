/// One firmware upload: pauses the printer's queues, sends the image, waits for the printer to say which version it
/// runs, and restores the queues on every way out, quitting included. It is never cancelled. Main thread only.
#pragma once

#include "printer/PrinterManager.h"
#include "ui/guides/model/QueuePause.h"
#include "ui/guides/model/UploadProgress.h"
#include "ui/widgets/model/AppServices.h"

namespace corvane {

class FirmwareUploadRun : public QObject {
public:
    struct Reports {
        std::function<void(const QString& text)> status;
        std::function<void(const QString& line)> log;
        std::function<void(const UploadProgress& progress)> progress;
    };

    struct Result {
        Outcome outcome;
        QString logLine;
        QString runningVersion; // As far as is known now; empty when it is not.
    };

    /// `bluetoothMac` is empty for a printer without Bluetooth.
    FirmwareUploadRun(AppServices services, PrinterAddress printer, QString bluetoothMac, Reports reports);

    QCoro::Task<Result> upload(QByteArray image, FirmwareTransport transport, QString previousVersion);

private:
    /// Nothing once they are paused; otherwise why the upload may not go on, such as another upload that holds the
    /// printer, when nothing was paused.
    QCoro::Task<std::optional<QString>> pauseQueues();
    /// Those of them whose job was still under way when the wait ran out; none once all are stopped.
    QCoro::Task<QStringList> stopAfterJobsUnderWay(QStringList waiting);
    QCoro::Task<> restoreQueues(bool hasSucceeded);
    QCoro::Task<FirmwareResult> send(QByteArray image, FirmwareTransport transport);
    QCoro::Task<QString> verify(FirmwareTransport transport);
    QCoro::Task<QString> readVersion(FirmwareTransport transport);
    void keepQueuesPaused();
    void renewHold();
    void hearBootloader(const QByteArray& bytes);
    void finishBeforeQuitting();
    [[nodiscard]] Result conclude(const QString& version, const QString& previousVersion) const;
    /// Whether the printer said more during the upload than the trailer makes it print.
    [[nodiscard]] bool hasLoaderAnswered() const;

    const AppServices m_services;
    const PrinterAddress m_printer;
    const QString m_bluetoothMac;
    const Reports m_report;
    const SteadyTime m_start;
    const std::shared_ptr<QueuePause> m_pause;
    QString m_pausedNames;
    Timer m_keeper;
    Timer m_holdRenewer;
    std::shared_ptr<bool> m_renewalUnderWay = std::make_shared<bool>();
    bool m_isSending = false;
    QStringList m_bootloaderOutput;
    bool m_bootloaderSawError = false;
};

}
