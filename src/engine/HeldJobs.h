/// The jobs that the engine has accepted from CUPS and not yet begun to send, kept on disk. CUPS's ipp backend takes
/// a connection that drops before the answer to Print-Job for a printed job, so a job held by an engine that is killed
/// would be lost while CUPS shows it as completed: the next engine prints what the last one held. Main thread; the
/// files are written and removed in order on a thread of their own.
#pragma once

#include "core/Runtime.h"
#include "core/SerialQueue.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace corvane {

class HeldJobs {
public:
    /// A job as it came: enough to accept it again.
    struct Record {
        QString id;      // The name of its file.
        QByteArray path; // The request's, which names the printer.
        QHostAddress client;
        QByteArray body; // The IPP request, then the document.
    };

    explicit HeldJobs(Runtime runtime) : m_clock(runtime.clock), m_folder(runtime.paths.supportFile("engine-jobs")) {}

    /// Keeps the job until `release`, and gives its id.
    [[nodiscard]] QString hold(const QByteArray& path, const QHostAddress& client, QByteArray body);
    void release(const QString& id);

    /// What an earlier engine left, oldest first. Blocks; a file that does not decode is removed.
    [[nodiscard]] QList<Record> left() const;

    [[nodiscard]] static QByteArray encode(const Record& record);
    [[nodiscard]] static std::optional<Record> decode(const QString& id, const QByteArray& content);

private:
    [[nodiscard]] QString fileOf(const QString& id) const { return m_folder + u'/' + id + ".job"; }

    const Clock& m_clock;
    const QString m_folder;
    SerialQueue m_writer;
};

}
