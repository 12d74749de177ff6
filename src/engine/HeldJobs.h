/// The jobs that the engine has accepted from CUPS and not yet begun to send, kept on disk. CUPS's ipp backend takes
/// a connection that drops before the answer to Print-Job for a printed job, so a job held by an engine that is killed
/// would be lost while CUPS shows it as completed: the next engine prints what the last one held. Main thread, but
/// for the calls that say that they block or may be made on any thread.
#pragma once

#include "core/Runtime.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>

#include <mutex>

namespace corvane {

class HeldJobs {
public:
    /// A job as it came: enough to accept it again.
    struct Record {
        QString id;      // The name of its file, which begins with the time of its arrival.
        QByteArray path; // The request's, which names the printer.
        QHostAddress client;
        QByteArray body;           // The IPP request, then the document.
        int takeUps = 0;           // By earlier engines.
        bool wasBeingSent = false; // An earlier engine had begun to send it and ended before the job did.
    };

    /// A document that stops the engine must not stop it for good.
    static constexpr int maxTakeUps = 3;

    explicit HeldJobs(Runtime runtime) : m_clock(runtime.clock), m_folder(runtime.paths.supportFile("engine-jobs")) {}

    /// Ends once the job is on disk, with its id; with none when it could not be written.
    QCoro::Task<QString> hold(QByteArray path, QHostAddress client, QByteArray body);

    /// Blocks.
    void release(const QString& id) const;

    /// As its first byte goes to the printer: the job is not printed again, and an engine that ends before the job
    /// does leaves word that it was cut short. Blocks; any thread.
    void markSent(const QString& id) const;

    /// Blocks. Counts one more engine that took the job up.
    void markTakenUp(const Record& record) const;

    /// What engines before this one left and that arrived within `maxAge`, oldest first, and those that they were
    /// sending when they ended, of any age. Blocks. Every other file there goes: those older, those taken up
    /// `maxTakeUps` times already, those that do not decode, and unfinished writes.
    [[nodiscard]] QList<Record> left(Duration maxAge) const;

    /// Whether this engine made the record. Any thread.
    [[nodiscard]] bool isOwn(const QString& id) const;

    [[nodiscard]] static WallTime arrivalOf(const QString& id);

    [[nodiscard]] static QByteArray encode(const Record& record);
    [[nodiscard]] static std::optional<Record> decode(const QString& id, const QByteArray& content);

private:
    [[nodiscard]] QString fileOf(const QString& id, int takeUps) const;

    const Clock& m_clock;
    const QString m_folder;
    mutable std::mutex m_ownMutex;
    QSet<QString> m_own;
};

}
