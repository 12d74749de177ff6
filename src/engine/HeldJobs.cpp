#include "engine/HeldJobs.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "engine/EngineLog.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace corvane {

namespace {

constexpr char suffix[] = ".job";

}

QString HeldJobs::hold(const QByteArray& path, const QHostAddress& client, QByteArray body) {
    // By the time of day first, so that the names sort in the order of the jobs.
    const qint64 since =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.now().time_since_epoch()).count();
    const QString id = QString::number(since).rightJustified(15, u'0') + u'-' + randomUUID().left(8).toLower();
    m_writer.post([file = fileOf(id), content = encode({id, path, client, std::move(body)})] {
        if (!Files::writeAtomically(file, content, 0600)) // Labels carry names and addresses.
            EngineLog::warn("Could not keep a job in " + file);
    });
    return id;
}

void HeldJobs::release(const QString& id) {
    m_writer.post([file = fileOf(id)] { QFile::remove(file); });
}

QList<HeldJobs::Record> HeldJobs::left() const {
    QStringList names = QDir(m_folder).entryList({compose("*{}", suffix)}, QDir::Files);
    std::ranges::sort(names);
    QList<Record> records;
    for (const QString& name : std::as_const(names)) {
        const QString id = name.chopped(qstrlen(suffix));
        const auto record = decode(id, Files::read(fileOf(id)).value_or(QByteArray()));
        if (record) {
            records.append(*record);
        } else {
            EngineLog::warn(compose("Removed the kept job {}, which does not decode", name));
            QFile::remove(fileOf(id));
        }
    }
    return records;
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
