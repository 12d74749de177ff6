/*
 * Compares the shares seen on the network with the queues that exist, and returns the differences
 * as actions without carrying any out. `plan` drops records whose URI does not read back, lets
 * `bestByKey` choose one record for each share, and asks `actionFor` what to do with it. Queues
 * whose share is not among those are looked at last. Shares and queues meet through `shareKey`, so
 * both must build it from serial and transport.
 */
#include "share/ShareConsumerRules.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "share/SharedEngineInfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

namespace corvane {

namespace {

using ShareConsumerRules::Situation;

constexpr std::array nameMarkers{"velmora", "talvorin", "tv-7731", "tv-9902"};
QString removalReason() {
    return compose("this {} has the same printer interface directly", SystemWords::here().computer);
}
constexpr qsizetype longestBaseName = 120;

// The lesser tuple wins. `false` sorts before `true`, so an answering record leads; a record
// without a start time counts as the latest; host and instance then settle a tie whatever the
// order of the records.
auto rank(const ShareRecord& record) {
    return std::tuple(!record.answering, record.since().value_or(std::numeric_limits<double>::max()),
                      record.velHost().toUtf8().toStdString(), record.instance.toUtf8().toStdString());
}

QString keyOf(const ExistingShareQueue& queue) {
    return shareKey(queue.serial, queue.transport);
}

/// Our queues are known only by their URIs. One whose URI did not read back as this share would be added again by
/// every pass.
bool readsBack(const ShareRecord& record) {
    const auto info = parseIPPShare(record.uri().value_or(QString()));
    return info && info->transportKey && info->host == record.host() &&
           shareKey(info->serial, *info->transportKey) == record.key();
}

// For "lan" an advertised address decides alone, and the serial counts only when there is none. A
// transport other than "lan", "bt" and "ble" is not direct here.
bool isDirectHere(const EngineURI& printer, const QString& velIP, const ShareLocalDirect& direct) {
    const QString serial = printer.serial.toUpper();
    if (printer.transport == "lan")
        return velIP.isEmpty() ? direct.networkSerials.contains(serial) : direct.networkIPs.contains(velIP);
    return (printer.transport == "bt" || printer.transport == "ble") && direct.bluetoothSerials.contains(serial);
}

QString locationOf(const ShareRecord& record) {
    return "Shared from " + shortHost(record.velHost().isEmpty() ? record.host() : record.velHost());
}

std::optional<ShareAction::Any> actionFor(const QString& key, const ShareRecord& share, const Situation& situation,
                                          QSet<QString>& taken) {
    const auto existing = std::ranges::find(situation.existing, key, keyOf);
    const bool hasQueue = existing != situation.existing.end();

    // Comes before the test for answering, so a redundant queue can go even while its share is
    // silent. A queue with jobs is left as it is, and a later pass can remove it.
    if (isDirectHere(*share.target(), share.velIP(), situation.direct)) {
        if (hasQueue && !existing->hasJobs)
            return ShareAction::Remove{existing->queue, removalReason()};
        return std::nullopt;
    }
    if (!share.answering)
        return std::nullopt;
    if (hasQueue) {
        // Moving comes before enabling, as a share gets one action in each pass. A disabled queue
        // that points at the old host is adopted now and can be enabled once its host matches.
        if (existing->uriHost.toLower() != share.host())
            return ShareAction::Adopt{existing->queue, *share.uri(), locationOf(share)};
        if (existing->disabled)
            return ShareAction::Enable{existing->queue};
        return std::nullopt;
    }
    // The cooldown holds back only new queues; those that exist were dealt with above.
    if (situation.coolingDown.contains(key))
        return std::nullopt;

    const QString name = ShareConsumerRules::queueName(share.instance, taken);
    // Reserves the name for the rest of the pass, or two new shares with the same instance name
    // would get one queue name.
    taken.insert(name.toLower());
    return ShareAction::Add{name, share.instance + " (Share)", *share.uri(), locationOf(share), key};
}

}

bool ShareConsumerRules::isOurs(const ShareRecord& record) {
    const QString name = record.instance.toLower();
    const bool namesMaker =
        std::ranges::any_of(nameMarkers, [&](const char* marker) { return name.contains(marker); }) ||
        record.txt.value("ty").toLower().startsWith("velmora");
    // `bestByKey` and `actionFor` dereference the key, target and URI unchecked. They may because
    // a target gives the key and a host gives the URI.
    return namesMaker && record.target() && record.hostPort();
}

bool ShareConsumerRules::isOwn(const ShareRecord& record, const ShareMyIdentity& me) {
    // A host also matches with ".local" added, so "desk" meets "desk.local". An empty host must
    // match nothing.
    const auto isMyName = [&](const QString& host) {
        return !host.isEmpty() && (me.hostNames.contains(host) || me.hostNames.contains(host + ".local"));
    };
    return me.printerUUIDs.contains(record.uuid()) || isMyName(record.velHost()) || isMyName(record.host()) ||
           (record.resolvedIP && me.addresses.contains(*record.resolvedIP));
}

QMap<QString, ShareRecord> ShareConsumerRules::bestByKey(const QList<ShareRecord>& records, const ShareMyIdentity& me) {
    QMap<QString, ShareRecord> best;
    for (const ShareRecord& record : records) {
        if (!isOurs(record) || isOwn(record, me))
            continue;
        const QString key = *record.key();
        // The test is strict, so of two records with equal rank the earlier stays.
        if (!best.contains(key) || rank(record) < rank(best[key]))
            best.insert(key, record);
    }
    return best;
}

QString ShareConsumerRules::queueName(const QString& instance, const QSet<QString>& taken) {
    static const QRegularExpression separators("[^A-Za-z0-9-]+");
    static const QRegularExpression badStart("^[_-]+"); // The tools would take "-x…" for an option.
    // "Office (2)" becomes "Office_2_Share". If that is taken in any case, the loop below tries
    // "Office_2_Share_2", then "_3". The cut comes before the number, which therefore always
    // survives.
    const QString base = QString(instance + " Share").replace(separators, "_").remove(badStart).left(longestBaseName);

    QString name = base;
    for (int number = 2; taken.contains(name.toLower()); ++number)
        name = compose("{}_{}", base, number);
    return name;
}

QList<ShareAction::Any> ShareConsumerRules::plan(const Situation& situation) {
    QSet<QString> taken;
    for (const QString& name : situation.takenQueueNames)
        taken.insert(name.toLower());

    QList<ShareRecord> usable = situation.records;
    // Must precede `bestByKey`, or a record that does not read back could win its key and hide a
    // usable one.
    usable.removeIf([](const ShareRecord& record) { return !readsBack(record); });
    const QMap<QString, ShareRecord> shares = bestByKey(usable, situation.me);

    QList<ShareAction::Any> actions;
    for (const auto& [key, share] : shares.asKeyValueRange()) {
        if (const auto action = actionFor(key, share, situation, taken))
            actions.append(*action);
    }
    for (const ExistingShareQueue& queue : situation.existing) {
        // No record means no advertised address, so a "lan" queue is judged by its serial here.
        // Queues that are not reachable directly stay, even though their share is gone from view.
        if (!shares.contains(keyOf(queue)) && !queue.hasJobs &&
            isDirectHere({queue.serial, queue.transport}, {}, situation.direct))
            actions.append(ShareAction::Remove{queue.queue, removalReason()});
    }
    return actions;
}

}
