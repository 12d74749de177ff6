/// The corners of the print system that Linux and macOS reach with the same tools.
#pragma once

#include "core/ProcessRunner.h"
#include "platform/PrintSystem.h"

namespace corvane {

class PosixPrintSystem : public PrintSystem {
public:
    std::optional<QByteArray> generatePPD(const QString& uri, Duration timeout) const override;
    BackendRelease endUSBBackend(const QString& serial) override;
    QStringList printingProcesses() const override;
    /// Asks the scheduler over IPP, as both systems' schedulers answer it.
    std::optional<JobQueue> queueOfPrintingJob(int job) const override;
    std::optional<QString> jobHoldDefault(const QString& queue) const override;
    QList<StoppedJob> stoppedJobs() const override;
    bool abortKeptJob(int job, const QString& reason) override;
    bool setJobMessage(int job, const QString& message) override;
    std::optional<QString> jobTitle(int job) const override;
    std::optional<SchedulerJob> schedulerJob(int job) const override;
    std::optional<QString> queueDeviceURI(const QString& queue) const override;

protected:
    struct Dialect {
        QString ppdGenerator;
        QStringList argumentsAfterURI;
        QString usbBackendPattern; // Matches a backend's command line up to where the serial begins.
    };

    PosixPrintSystem(ProcessRunner& tools, Dialect dialect) : m_tools(tools), m_dialect(std::move(dialect)) {}

    [[nodiscard]] ProcessRunner& tools() const { return m_tools; }

private:
    ProcessRunner& m_tools;
    const Dialect m_dialect;
};

}
