#include "engine/ResendGuard.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "engine/EngineLog.h"
#include "link/PrintData.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace corvane {

namespace {

/// What an entry takes in the file today is some 90 to 195 bytes; the rest is room for a few more of its fields. The
/// file is made at this size, twice over, once and for all.
constexpr qsizetype bytesPerEntry = 320;
constexpr qsizetype storeCapacity = qsizetype(ResendGuard::capacity) * bytesPerEntry + 1024;

/// Where engines before this one kept the memory, as JSON written whole; read once. A larger file is none of ours.
constexpr auto earlierFileName = "engine-broken-jobs.json";
constexpr qint64 maxEarlierFileSize = 1 << 20;

constexpr qsizetype fingerprintLength = 32;

/// Half of what a time can hold either side of 1970 (some 146 years), so that a time read from the file neither
/// overflows when made one nor when the clock's time is taken from it.
constexpr qint64 maxUnixSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(WallTime::duration::max()).count() / 2;

/// How each ending is written: the list of the record that holds its jobs, and the name of each one's time.
struct EndingNames {
    ResendGuard::Ending ending;
    const char* list;
    const char* time;
};

constexpr EndingNames endingNames[] = {
    {ResendGuard::Ending::brokenOff, "brokenOff", "brokeOffAt"},
    {ResendGuard::Ending::printed, "printed", "printedAt"},
    {ResendGuard::Ending::stopped, "stopped", "stoppedAt"},
};

const EndingNames& namesOf(ResendGuard::Ending ending) {
    return *std::ranges::find(endingNames, ending, &EndingNames::ending);
}

qint64 unixSecondsOf(WallTime time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

}

ResendGuard::ResendGuard(const Clock& clock, const QString& folder)
    : m_clock(clock), m_store(folder + "/engine-broken-jobs.store", storeCapacity) {
    load(folder + "/" + earlierFileName);
}

QByteArray ResendGuard::fingerprint(const Key& key) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each part with its length, so that no two keys run together into the same bytes.
    const auto add = [&](QByteArrayView part) {
        hash.addData(QByteArray::number(part.size()) + ':');
        hash.addData(part);
    };
    add(key.printer.toUtf8());
    add(key.fromThisComputer ? "this computer" : "another computer");
    for (const QString* part : {&key.jobName, &key.user, &key.uuid})
        add(part->toUtf8());
    if (key.createdAt != 0) // So that what an earlier engine remembered of another computer's jobs still holds.
        add(QByteArray::number(key.createdAt));
    return hash.result();
}

bool ResendGuard::isCurrent(const Entry& entry, WallTime now) const {
    // Either way: a clock put back must not make an entry last for ever.
    return now - entry.brokeOffAt < memory && entry.brokeOffAt - now < memory;
}

// Every job that printed is remembered, which on a busy day is many more than the capacity, while the few that broke
// off or stopped are what the guard is above all for: the oldest that printed goes first.
void ResendGuard::keepWithinCapacity() {
    while (m_entries.size() > capacity) {
        const auto printed = std::ranges::find(m_entries, Ending::printed, &Entry::ending);
        m_entries.erase(printed != m_entries.end() ? printed : m_entries.begin());
    }
}

void ResendGuard::remember(const Key& key, Ending ending, qsizetype piecesSent) {
    const QByteArray job = fingerprint(key);
    const WallTime now = m_clock.now();
    const std::scoped_lock fileLock(m_fileMutex);
    QByteArray content;
    {
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_entries, [&](const Entry& entry) { return entry.job == job || !isCurrent(entry, now); });
        m_entries.push_back({job, now, ending, piecesSent, ending == Ending::brokenOff ? QByteArray() : key.document});
        keepWithinCapacity();
        content = encode();
    }
    save(content);
}

bool ResendGuard::keepOnDisk() {
    if (m_isKeptOnDisk)
        return true;
    const std::scoped_lock fileLock(m_fileMutex);
    QByteArray content;
    {
        const std::scoped_lock lock(m_mutex);
        content = encode();
    }
    save(content);
    return m_isKeptOnDisk;
}

void ResendGuard::save(const QByteArray& content) {
    const bool wasKept = m_isKeptOnDisk.exchange(m_store.write(content));
    if (wasKept && !m_isKeptOnDisk)
        EngineLog::warn(compose("Could not write {}: a broken job sent again after the engine restarts may print again",
                                m_store.path()));
    else if (!wasKept && m_isKeptOnDisk)
        EngineLog::info(compose("{} takes the jobs that break off again", m_store.path()));
}

const ResendGuard::Entry* ResendGuard::find(const Key& key) const {
    const QByteArray job = fingerprint(key);
    const WallTime now = m_clock.now();
    // A job is remembered once: a later ending replaces the earlier.
    const auto found =
        std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.job == job && isCurrent(entry, now); });
    return found != m_entries.end() ? &*found : nullptr;
}

std::optional<ResendGuard::Ending> ResendGuard::endingFor(const Entry& entry, const Key& key) {
    // CUPS sends a job again that it had shown as ended only when the user restarts it, and it keeps that time of its
    // end until the job ends again: a job that printed before CUPS showed it ended is asked for once more. One that
    // CUPS never heard had printed carries no such time, or that of an end before this print, as when the user's
    // restart of it is the one that CUPS did not hear of. The engine keeps its time before CUPS hears the answer, and
    // both count whole seconds of the same clock.
    if (entry.ending == Ending::printed && key.shownEndedAt != 0 && key.shownEndedAt >= unixSecondsOf(entry.brokeOffAt))
        return std::nullopt;
    // Another computer's job of the same number, title and user would otherwise be answered as printed, unprinted,
    // or lose its first labels. Refusing it, with the advice to check, is what the user can see.
    if (entry.ending != Ending::brokenOff && !entry.document.isEmpty() && entry.document != key.document)
        return Ending::brokenOff;
    return entry.ending;
}

std::optional<ResendGuard::Ending> ResendGuard::endingOf(const Key& key) const {
    const std::scoped_lock lock(m_mutex);
    const Entry* const found = find(key);
    return found ? endingFor(*found, key) : std::nullopt;
}

qsizetype ResendGuard::piecesSentOf(const Key& key) const {
    const std::scoped_lock lock(m_mutex);
    const Entry* const found = find(key);
    return found && endingFor(*found, key) == Ending::stopped ? found->piecesSent : 0;
}

QByteArray ResendGuard::encode() const {
    QMap<Ending, QJsonArray> lists;
    for (const Entry& entry : m_entries) {
        QJsonObject object{{"job", QString::fromLatin1(entry.job.toHex())},
                           {namesOf(entry.ending).time, unixSecondsOf(entry.brokeOffAt)}};
        if (entry.ending == Ending::stopped)
            object.insert("pieces", qint64(entry.piecesSent));
        if (!entry.document.isEmpty())
            object.insert("document", QString::fromLatin1(entry.document.toHex()));
        lists[entry.ending].append(object);
    }
    QJsonObject record;
    for (const EndingNames& names : endingNames)
        record.insert(names.list, lists.value(names.ending)); // Each list, also an empty one.
    return Json::serialize(record);
}

std::optional<QList<ResendGuard::Entry>> ResendGuard::decode(const QByteArray& content) {
    const auto decoderOf = [](Ending ending) {
        return [ending](const QJsonValue& value) -> std::optional<Entry> {
            JsonReader reader(value);
            const QByteArray hex = reader.required<QString>("job").toLatin1();
            const QByteArray job = QByteArray::fromHex(hex);
            const auto seconds = reader.required<qint64>(namesOf(ending).time);
            const qint64 pieces = ending == Ending::stopped ? reader.required<qint64>("pieces") : 0;
            const QByteArray documentHex = reader.optional<QString>("document").value_or(QString()).toLatin1();
            const QByteArray document = QByteArray::fromHex(documentHex);
            if (job.size() != fingerprintLength || job.toHex() != hex || seconds < -maxUnixSeconds ||
                seconds > maxUnixSeconds || pieces < 0 || pieces > maxDocumentBytes ||
                (!document.isEmpty() && document.size() != fingerprintLength) || document.toHex() != documentHex)
                reader.fail();
            return reader.result(Entry{job, reader.isValid() ? WallTime(std::chrono::seconds(seconds)) : WallTime(),
                                       ending, qsizetype(pieces), document});
        };
    };
    const QJsonValue json = Json::parse(content);
    std::optional<QList<Entry>> entries;
    for (const EndingNames& names : endingNames) {
        const QJsonValue list = json[names.list];
        // An earlier engine's record has only the jobs that broke off.
        const auto more = names.ending != Ending::brokenOff && list.isUndefined()
                              ? std::optional(QList<Entry>())
                              : Json::decodeArray(list, decoderOf(names.ending));
        if (!more)
            return std::nullopt;
        entries = entries.value_or(QList<Entry>()) + *more;
    }
    return entries;
}

void ResendGuard::load(const QString& earlierFile) {
    // Until the first job breaks off, the store holds nothing, and the file of an engine before this one may still
    // hold what that engine remembered.
    const bool isEarlier = m_store.record().value_or(QByteArray()).isEmpty() && QFileInfo::exists(earlierFile);
    std::optional<QList<Entry>> entries;
    if (isEarlier) {
        if (QFileInfo(earlierFile).size() <= maxEarlierFileSize)
            entries = decode(Files::read(earlierFile).value_or(QByteArray()));
    } else if (const auto& record = m_store.record(); record && !record->isEmpty()) {
        entries = decode(*record);
    } else if (!m_store.isDamaged()) {
        entries.emplace();
    }
    if (!entries) {
        EngineLog::warn(compose("{} does not decode: the jobs that broke off before are forgotten",
                                isEarlier ? earlierFile : m_store.path()));
        entries.emplace();
    }
    const WallTime now = m_clock.now();
    std::ranges::sort(*entries, {}, &Entry::brokeOffAt);
    for (const Entry& entry : std::as_const(*entries))
        if (isCurrent(entry, now))
            m_entries.push_back(entry);
    keepWithinCapacity();

    // The earlier file goes once its memory is in the store, and stays for the next start when it cannot be.
    m_isKeptOnDisk = m_store.isReserved() && (!isEarlier || m_store.write(encode()));
    if (m_isKeptOnDisk && QFileInfo::exists(earlierFile))
        QFile::remove(earlierFile);
    if (!m_isKeptOnDisk)
        EngineLog::warn(compose("Could not take room for {}: a broken job sent again after the engine restarts may "
                                "print again",
                                m_store.path()));
}

}
