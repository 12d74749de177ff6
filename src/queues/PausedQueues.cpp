#include "queues/PausedQueues.h"

#include "core/Files.h"
#include "core/Json.h"
#include "queues/CupsTools.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

namespace corvane {

namespace {

/// Two uploads to two printers write the one file.
std::mutex fileMutex;

}

QMap<QString, QStringList> PausedQueues::load() const {
    QMap<QString, QStringList> paused;
    const QJsonObject object = Json::parse(Files::read(m_path).value_or(QByteArray())).toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        QStringList names;
        for (const QJsonValue& name : entry.value().toArray()) {
            if (name.isString() && !name.toString().isEmpty())
                names += name.toString();
        }
        if (!names.isEmpty())
            paused.insert(entry.key(), names);
    }
    return paused;
}

bool PausedQueues::save(const QMap<QString, QStringList>& paused) const {
    if (paused.isEmpty())
        return QFile::remove(m_path) || !QFile::exists(m_path);
    QJsonObject object;
    for (auto entry = paused.begin(); entry != paused.end(); ++entry)
        object.insert(entry.key(), QJsonArray::fromStringList(entry.value()));
    return Files::writeAtomically(m_path, Json::serialize(object, Json::Layout::pretty), 0600);
}

bool PausedQueues::record(const QString& serial, const QStringList& names) const {
    const std::scoped_lock lock(fileMutex);
    QMap<QString, QStringList> paused = load();
    if (names.isEmpty())
        paused.remove(serial);
    else
        paused.insert(serial, names);
    return save(paused);
}

QStringList PausedQueues::restoreLeftovers(CupsTools& tools) const {
    const std::scoped_lock lock(fileMutex);
    QStringList restored;
    for (const QStringList& names : load())
        restored += names;
    restored.removeDuplicates();
    for (const QString& name : std::as_const(restored))
        tools.cupsenable(name);
    std::ignore = save({});
    return restored;
}

}
