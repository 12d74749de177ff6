/// The print engine's care for its queues. It gives a printer that turns up on USB a queue, clears away the duplicates
/// that the system adds for it in the minutes after, makes the size printed last a queue's default, and sees that
/// every queue that leads to an engine, and every one of ours with the maker's driver, aborts a job that broke off
/// rather than stopping or sending it again. A job of such a queue whose document CUPS's own filters could not read,
/// which CUPS would keep stopped for good, is ended as aborted with the reason in words; and one that the engine
/// refused gets the engine's reason beside it, in place of the backend's text that tells none.
/// The engine owns one.
#pragma once

#include "core/Runtime.h"
#include "core/SerialQueue.h"
#include "queues/QueueCore.h"

#include <QMap>
#include <QSet>
#include <QSizeF>

#include <mutex>

namespace corvane {

class EngineQueueKeeper {
public:
    struct USBPrinter {
        QString serial;
        QString model;
    };

    EngineQueueKeeper(Runtime runtime, Platform platform);

    /// For every tick of the engine, one at a time, with the printers on the bus now. Blocks: for a worker, and not
    /// the thread that answers IPP, since CUPS asks the engine about a queue while it makes it.
    void tick(const QList<USBPrinter>& usb);

    /// Whether the queue of this computer's CUPS that is printing its job `cupsJob` aborts it when the engine answers
    /// that it broke off. One that would send it again is set to at once, since the next pass may be a minute away
    /// and CUPS decides when the job's backend ends. Blocks, for a worker; any thread.
    [[nodiscard]] bool abortsBrokenJob(int cupsJob);

    /// Puts the engine's reason for refusing the job of this computer's CUPS with the number `cupsJob` beside that job,
    /// if a queue that leads to an engine is printing it. Blocks, for a worker; any thread.
    void noteRefusal(int cupsJob, const QString& reason);

    /// What a job whose document CUPS's filters could not read is ended with; `detail` is what the filter said.
    [[nodiscard]] static QString unreadableDocument(const QString& detail);

    /// Whether CUPS stopped the job because one of its filters failed on it, rather than for a reason of its own.
    [[nodiscard]] static bool filtersFailedOn(const StoppedJob& job);

    /// After a delivered job, with its `queueKey` and the size of its first page. Returns at once; any thread.
    void rememberLastPageSize(const QString& key, QSizeF points);

private:
    struct PendingAdd {
        QString model;
        SteadyTime due;
    };

    void noteArrivals(const QList<USBPrinter>& usb, SteadyTime now);
    void addDueQueues(SteadyTime now);
    void addQueue(const USBPrinter& printer, QueueList& queues);
    void keepErrorPolicies(SteadyTime now);
    void endUnreadableJobs();
    /// Whether the queue that is printing the job of that number leads to an engine.
    [[nodiscard]] bool leadsToEngine(const JobQueue& sender, int cupsJob);
    [[nodiscard]] bool setErrorPolicy(const QString& queue);

    const Runtime m_runtime;
    PrintSystem& m_printSystem;
    QueueCore m_queues;

    QSet<QString> m_previousUSB;
    QMap<QString, PendingAdd> m_pendingAdd; // By serial.
    SteadyTime m_watchUntil = SteadyTime::min();
    SteadyTime m_nextPolicyCheck = SteadyTime::min();
    QSet<QString> m_policyKept; // Queue names, with their URIs: a queue that is made anew is set anew.
    QSet<int> m_unendable;      // CUPS's numbers of stopped jobs that CUPS would not let this one end.

    // In order, so that the last job's size is the one that stays. A size that waits for its queue is replaced by
    // the ones that follow it, rather than queued behind it.
    std::mutex m_sizesMutex;
    QMap<QString, QSizeF> m_unsavedSizes; // By queue key.
    SerialQueue m_pageSizeChanges;
};

}
