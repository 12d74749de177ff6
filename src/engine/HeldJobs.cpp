#include "engine/HeldJobs.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace corvane {

namespace {

constexpr char heldSuffix[] = ".job";
constexpr char takenUpSuffix[] = ".taken";
constexpr qsizetype stampDigits = 15;

qint64 millisecondsOf(WallTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}

QString HeldJobs::fileOf(const QString& id, const char* suffix) const {
    return m_folder + u'/' + id + suffix;
}

QCoro::Task<QString> HeldJobs::hold(QByteArray path, QHostAddress client, QByteArray body) {
    // By the time of arrival first, so that the names sort in the order of the jobs.
    const QString id = QString::number(millisecondsOf(m_clock.now())).rightJustified(stampDigits, u'0') + u'-' +
                       randomUUID().left(8).toLower();
    {
        const std::scoped_lock lock(m_ownMutex);
        m_own.insert(id);
    }
    const QString file = fileOf(id, heldSuffix);
    const QByteArray content = encode({id, path, client, std::move(body)});
    // Labels carry names and addresses.
    if (co_await onWorker([&] { return Files::writeAtomically(file, content, 0600); }))
        co_return id;
    EngineLog::warn("Could not keep a job in " + file);
    co_return QString();
}

bool HeldJobs::isOwn(const QString& id) const {
    const std::scoped_lock lock(m_ownMutex);
    return m_own.contains(id);
}

void HeldJobs::release(const QString& id) const {
    for (const char* suffix : {heldSuffix, takenUpSuffix})
        QFile::remove(fileOf(id, suffix));
}

void HeldJobs::markTakenUp(const QString& id) const {
    QFile::rename(fileOf(id, heldSuffix), fileOf(id, takenUpSuffix));
}

QList<HeldJobs::Record> HeldJobs::left(Duration maxAge) const {
    QStringList names = QDir(m_folder).entryList(QDir::Files);
    std::ranges::sort(names);
    QList<Record> records;
    for (const QString& name : std::as_const(names)) {
        const QString file = m_folder + u'/' + name;
        const QString id = name.section(u'.', 0, 0);
        if (isOwn(id))
            continue;
        std::optional<Record> record;
        if (!name.endsWith(heldSuffix) || name.count(u'.') != 1)
            EngineLog::warn(compose("Removed {}: the engine stopped while it wrote it, or while it took it up", name));
        else if (m_clock.now() - arrivalOf(id) > maxAge)
            EngineLog::warn(compose("Removed the kept job {}: it came too long ago to be printed now", name));
        else if (!(record = decode(id, Files::read(file).value_or(QByteArray()))))
            EngineLog::warn(compose("Removed the kept job {}, which does not decode", name));
        if (record)
            records.append(*record);
        else
            QFile::remove(file);
    }
    return records;
}

WallTime HeldJobs::arrivalOf(const QString& id) {
    return WallTime(std::chrono::milliseconds(id.left(stampDigits).toLongLong()));
}

/// A line of JSON, then the body as it came.
QByteArray HeldJobs::encode(const Record& record) {
    const QJsonObject header{{"path", QString::fromUtf8(record.path)}, {"client", record.client.toString()}};
    return Json::serialize(header) + '\n' + record.body;
}

std::optional<HeldJobs::Record> HeldJobs::decode(const QString& id, const QByteArray& content) {
    const qsizetype end = content.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    JsonReader reader(Json::parse(content.first(end)));
    const auto path = reader.required<QString>("path");
    const QHostAddress client(reader.required<QString>("client"));
    if (client.isNull())
        reader.fail();
    return reader.result(Record{id, path.toUtf8(), client, content.sliced(end + 1)});
}

}
