/*
 * Keeps each job in a file of its own whose name carries its state: the time of arrival, a random
 * part, and a suffix for how often it was taken up or that its send has begun. A change of state
 * is a rename, so the content is written once. After a restart `left` returns the usable records
 * of earlier engines in order of arrival and deletes the rest. The IDs made here are kept in
 * `m_own` under a mutex, so that `left` passes over them.
 */
#include "engine/HeldJobs.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace corvane {

namespace {

// Milliseconds since 1970 have 13 digits today, so 1700000000000 becomes "001700000000000", and
// equal lengths make the order of the text that of the numbers. The pattern in `takeUpsOf` repeats
// the 15, so the two must change together.
constexpr qsizetype stampDigits = 15;

/// ".job" until an engine takes it up, then ".taken1", ".taken2" and so on; ".sent" once its send has begun.
QString suffixFor(int takeUps) {
    return takeUps == 0 ? QStringLiteral(".job") : compose(".taken{}", takeUps);
}

constexpr char sentSuffix[] = ".sent";
constexpr int wasSent = -1;

/// Nothing for a name that is no record's, such as that of an unfinished write; `wasSent` for one being sent.
std::optional<int> takeUpsOf(const QString& name) {
    // Group 1 is the count and group 2 marks a begun send. The count is a single digit, so
    // `maxTakeUps` must not exceed 9: ".taken10" would not match, and `left` would delete it as an
    // unfinished write.
    static const QRegularExpression pattern(R"(\A[0-9]{15}-[0-9a-z]+\.(?:job|taken([0-9])|(sent))\z)");
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    if (!match.captured(2).isEmpty())
        return wasSent;
    return match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
}

qint64 millisecondsOf(WallTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

}

QString HeldJobs::fileOf(const QString& id, int takeUps) const {
    return m_folder + u'/' + id + suffixFor(takeUps);
}

QCoro::Task<QString> HeldJobs::hold(QByteArray path, QHostAddress client, QByteArray body) {
    // By the time of arrival first, so that the names sort in the order of the jobs.
    const QString id = QString::number(millisecondsOf(m_clock.now())).rightJustified(stampDigits, u'0') + u'-' +
                       randomUUID().left(8).toLower();
    {
        // The ID is noted before its file exists, so a `left` that runs meanwhile does not take
        // the job for another engine's. The block ends the lock before the coroutine suspends.
        const std::scoped_lock lock(m_ownMutex);
        m_own.insert(id);
    }
    const QString file = fileOf(id, 0);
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

// The ID alone does not tell the current suffix, so each possible one is tried; removing a file
// that is not there does nothing.
void HeldJobs::release(const QString& id) const {
    for (int takeUps = 0; takeUps <= maxTakeUps; ++takeUps)
        QFile::remove(fileOf(id, takeUps));
    QFile::remove(m_folder + u'/' + id + sentSuffix);
}

// Stops at the first rename that succeeds, since a job has one file at a time.
void HeldJobs::markSent(const QString& id) const {
    for (int takeUps = 0; takeUps <= maxTakeUps; ++takeUps)
        if (QFile::rename(fileOf(id, takeUps), m_folder + u'/' + id + sentSuffix))
            return;
}

// ".taken1" becomes ".taken2". The count survives a crash only if this is called before work on
// the job begins. For a record that was being sent there is no ".job" file, so the rename fails
// and ".sent" stays.
void HeldJobs::markTakenUp(const Record& record) const {
    QFile::rename(fileOf(record.id, record.takeUps), fileOf(record.id, record.takeUps + 1));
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
        // The order of the tests matters. `wasSent` is -1 and would slip under the take-up limit,
        // so it is handled first, and such a job is returned whatever its age. The age is worked
        // out only for names that fit the pattern, and the file is read last.
        const std::optional<int> takeUps = takeUpsOf(name);
        std::optional<Record> record;
        if (!takeUps)
            EngineLog::warn(compose("Removed {}: the engine stopped while it wrote it", name));
        else if (*takeUps == wasSent)
            record = decode(id, Files::read(file).value_or(QByteArray()));
        else if (*takeUps >= maxTakeUps)
            EngineLog::warn(compose("Removed the kept job {}: {} engines stopped while they had it", name, *takeUps));
        else if (m_clock.now() - arrivalOf(id) > maxAge)
            EngineLog::warn(compose("Removed the kept job {}: it came too long ago to be printed now", name));
        else if (!(record = decode(id, Files::read(file).value_or(QByteArray()))))
            EngineLog::warn(compose("Removed the kept job {}, which does not decode", name));
        if (record) {
            // Turns the -1 of a begun send into 0; `wasBeingSent` keeps the difference.
            record->takeUps = std::max(*takeUps, 0);
            record->wasBeingSent = *takeUps == wasSent;
            records.append(*record);
        } else {
            QFile::remove(file);
        }
    }
    return records;
}

// Needs an ID that starts with the padded stamp: "001700000000000-ab12cd34" gives 1700000000000
// ms.
WallTime HeldJobs::arrivalOf(const QString& id) {
    return WallTime(std::chrono::milliseconds(id.left(stampDigits).toLongLong()));
}

/// A line of JSON, then the body as it came.
QByteArray HeldJobs::encode(const Record& record) {
    // The header must stay on one line, because `decode` takes the first line break as its end.
    // JSON escapes line breaks inside strings, so the path cannot add one.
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
    // An address that does not parse fails the whole record, so no job comes back without its
    // client.
    if (client.isNull())
        reader.fail();
    // Line breaks within the body do no harm, as only the first one was looked for. When it is the
    // last byte, the body is empty.
    return reader.result(Record{id, path.toUtf8(), client, content.sliced(end + 1)});
}

}
