/// The print system's corners, as the test sets them. Change the public members only while no worker runs.
#pragma once

#include "platform/PrintSystem.h"

#include <QMap>
#include <QSet>

#include <functional>
#include <mutex>

namespace corvane::test {

class FakePrintSystem final : public PrintSystem {
public:
    PrintFolders folderPaths{.vendorPPDs = "/nowhere/ppd", .backends = "/nowhere/backend"};
    std::optional<QByteArray> generatedPPD;
    QStringList processes;
    QMap<int, JobQueue> printingJobs; // By the scheduler's number.
    QList<StoppedJob> stopped;
    QMap<int, QString> titles;      // By the scheduler's number.
    QMap<int, QString> jobMessages; // What was set or given, by the scheduler's number.
    QList<int> abortedJobs;
    QSet<int> unendable;                   // Jobs that the scheduler does not let this computer end.
    QList<int> abortTries;                 // Every job that was to be ended, at each try.
    QMap<int, SchedulerJob> schedulerJobs; // By the scheduler's number.
    QMap<QString, QString> deviceURIs;     // By queue.
    /// By queue; none for every queue when it is not set.
    std::function<std::optional<QString>(const QString& queue)> jobHoldDefaults;

    /// Usable from a scripted tool, on any thread.
    void setQueuePPD(const QString& queue, const QByteArray& content);
    void setQueuePPD(const QString& queue, QueuePPD::State state);

    /// How often the scheduler's job of that number was looked at. Any thread.
    [[nodiscard]] int looksAt(int job) const {
        const std::scoped_lock lock(m_mutex);
        return m_looks.value(job);
    }

    /// The serials whose backends were asked to end.
    [[nodiscard]] QStringList endedBackends() const;

    PrintFolders folders() const override { return folderPaths; }
    QString bluetoothURI(const QString& mac) const override { return "bluetooth://" + mac.toLower(); }
    QueuePPD queuePPD(const QString& queue) const override;
    std::optional<QByteArray> generatePPD(const QString&, Duration) const override { return generatedPPD; }
    QJsonArray lastUsedPrinters() const override;
    void setLastUsedPrinters(const QJsonArray& entries) override;
    BackendRelease endUSBBackend(const QString& serial) override;
    QStringList printingProcesses() const override { return processes; }
    std::optional<JobQueue> queueOfPrintingJob(int job) const override;
    QList<StoppedJob> stoppedJobs() const override { return stopped; }
    bool abortKeptJob(int job, const QString& reason) override {
        abortTries.append(job);
        if (unendable.contains(job))
            return false;
        jobMessages.insert(job, reason);
        abortedJobs.append(job);
        return true;
    }
    bool setJobMessage(int job, const QString& message) override {
        jobMessages.insert(job, message);
        return true;
    }
    std::optional<QString> jobTitle(int job) const override {
        return titles.contains(job) ? std::optional(titles.value(job)) : std::nullopt;
    }
    std::optional<SchedulerJob> schedulerJob(int job) const override {
        {
            const std::scoped_lock lock(m_mutex);
            ++m_looks[job];
        }
        const auto found = schedulerJobs.constFind(job);
        return found != schedulerJobs.cend() ? std::optional(*found) : std::nullopt;
    }
    std::optional<QString> queueDeviceURI(const QString& queue) const override {
        const auto found = deviceURIs.constFind(queue);
        return found != deviceURIs.cend() ? std::optional(*found) : std::nullopt;
    }
    std::optional<QString> jobHoldDefault(const QString& queue) const override {
        return jobHoldDefaults ? jobHoldDefaults(queue) : std::nullopt;
    }

private:
    mutable std::mutex m_mutex;
    QMap<QString, QueuePPD> m_ppds;
    QJsonArray m_lastUsed;
    QStringList m_endedBackends;
    mutable QMap<int, int> m_looks;
};

}
