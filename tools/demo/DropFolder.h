/// Prints, through the test host's CUPS, what a person drops into a folder outside it: the folder has one folder for
/// each print queue, made as the queue appears, and a document dropped into one is printed on that queue with `lp`,
/// as any program would print. It stays there while CUPS has its job, and then moves on into "printed" when the job
/// completed, or into "not printed" with a text file of CUPS's reason beside it. A job that is held, or waits in a
/// stopped queue, is told at once and waited for; one that takes too long otherwise is told as not printed, and moves
/// on into "printed" if it completes after all. The folder outlives the run, and its CUPS does not: what a run has not
/// seen printed when it ends goes into "not printed", never to the next run's queues. Used on one thread.
#pragma once

#include "core/Clock.h"
#include "test-host/Host.h"

#include <QDir>
#include <QSet>

namespace corvane {

class DropFolder {
public:
    /// How long a job may take before it is filed as not printed, with the state that it waits in.
    static constexpr Duration defaultPatience = std::chrono::minutes(3);

    /// `path` is where this program sees the folder, `shownPath` where the person does. A document that is in a queue's
    /// folder already is an earlier run's, and goes into "not printed" at once.
    DropFolder(const QString& path, QString shownPath, const testhost::Host& host, const Clock& clock,
               Duration patience = defaultPatience);

    /// Looks once for new queues, new documents and jobs that have ended. Blocks for as long as `lp` takes.
    void serve();
    /// As the run ends, with its CUPS: files each job that has not ended yet, printed if CUPS says that it completed
    /// and otherwise not printed. Blocks while CUPS is asked.
    void end();

private:
    struct Job {
        QString queue;
        QString document; // Its path now.
        int id = 0;
        SteadyTime since; // When it was sent, or last held.
        bool isToldHeld = false;
        bool isFiledUnprinted = false; // As overdue; it moves on again once the job ends.
    };

    void fileLeftOvers();
    /// Tells once of each document in a folder whose queue does not exist, that it waits for that queue.
    void tellWaiting(const QStringList& queues);
    void print(const QString& queue, const QFileInfo& document);
    /// Whether it has ended, and is filed.
    bool follow(Job& job);
    /// Into the queue's folder `outcome`, with `reason` beside it; its path there, unless it could not be moved.
    std::optional<QString> file(const QString& queue, const QString& document, const QString& outcome,
                                const QString& reason = {});

    QDir m_folder;
    const QString m_shownPath;
    const testhost::Host& m_host;
    const Clock& m_clock;
    const Duration m_patience;
    QSet<QString> m_queues;
    QList<Job> m_jobs;           // In the order sent.
    QSet<QString> m_toldWaiting; // Documents told to wait for their queue.
};

}
