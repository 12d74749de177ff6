/// The state of the firmware upload sheet: the file, the road to the printer, progress, log and outcome. The upload
/// itself is a `FirmwareUploadRun`.
#pragma once

#include "core/PrinterRecords.h"
#include "printer/FirmwareTransfer.h"
#include "ui/guides/model/UploadProgress.h"
#include "ui/widgets/model/AlertModel.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/Tone.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

class FirmwareUploadModel : public ViewModel {
public:
    enum class Phase { idle, preparing, uploading, succeeded, failed };

    struct TransportLine {
        QString symbol;
        Tone tone;
        QString text;
    };

    FirmwareUploadModel(AppServices services, InstalledPrinter printer);

    /// Finds the road to the printer and, over USB, the version that it runs.
    QCoro::Task<> appeared();
    void disappeared();

    void selectFile(const QString& path);

    /// The upload button. The network is used only once the user has agreed to it.
    QCoro::Task<> attemptUpload();

    [[nodiscard]] const InstalledPrinter& printer() const { return m_printer; }
    [[nodiscard]] QString fileName() const;
    [[nodiscard]] qint64 fileSize() const { return m_fileSize; }
    [[nodiscard]] TransportLine transportLine() const;
    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] bool isUploading() const { return m_phase == Phase::uploading; }
    [[nodiscard]] bool isBusy() const { return isUploading() || m_phase == Phase::preparing; }
    [[nodiscard]] bool canUpload() const { return m_plannedTransport && !m_selectedPath.isEmpty() && !isBusy(); }
    [[nodiscard]] const UploadProgress& progress() const { return m_progress; }
    [[nodiscard]] const QString& statusMessage() const { return m_statusMessage; }
    [[nodiscard]] const QStringList& logLines() const { return m_logLines; }

    AlertModel networkConfirmation;

private:
    QCoro::Task<> beginUpload();
    void refuse(const QString& status, const QString& logLine);
    void appendLog(const QString& line);
    void pushFirmwareUploadMirror();
    [[nodiscard]] QString bluetoothMacOf(const InstalledPrinter& printer) const;

    const AppServices m_services;
    const InstalledPrinter m_printer;
    QString m_selectedPath;
    qint64 m_fileSize = 0;
    std::optional<FirmwareTransport> m_plannedTransport;
    QString m_prevFirmwareVersion;
    Phase m_phase = Phase::idle;
    UploadProgress m_progress;
    QString m_statusMessage;
    QStringList m_logLines;
    bool m_isOnScreen = false;
};

}
