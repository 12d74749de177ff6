/*
 * Brings what Avahi publishes into line with a wanted list. An entry with an empty group is
 * pending, and whatever may have changed the situation (a new list, a daemon that comes or goes, a
 * state signal) ends in `publishPending`, which tries each pending entry. To take a service back
 * or try it again, the code empties its group through `withdraw`, so that the next round picks it
 * up. A name that is taken raises the entry's attempt, which selects the next instance name.
 */
#include "platform/linux/AvahiAdvertiser.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "platform/linux/Avahi.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int serverRunning = 2;
constexpr int groupCollision = 3;
constexpr int groupFailure = 4;
constexpr int namesPerRound = 20;

// `first` is a copy, so its TXT can be overwritten to leave the comparison to all the other
// fields.
bool differOnlyInTxt(BonjourAdvertisement first, const BonjourAdvertisement& second) {
    first.txt = second.txt;
    return first == second;
}

/// The arguments by which each method of a group names a service.
QVariantList identity(const BonjourAdvertisement& advertisement, int attempt) {
    return {Avahi::any,         Avahi::any,   Avahi::noFlags, advertisement.instanceName(attempt),
            advertisement.type, Avahi::domain};
}

}

AvahiAdvertiser::AvahiAdvertiser() : BusClient(Avahi::service, {Avahi::server, Avahi::entryGroup}) {}

void AvahiAdvertiser::setAdvertisements(const QList<BonjourAdvertisement>& wanted) {
    // The former entries are set aside, then each is either moved over to the new list or
    // withdrawn.
    std::vector<Entry> former = std::exchange(m_entries, {});
    for (const BonjourAdvertisement& advertisement : wanted) {
        const auto kept = std::ranges::find_if(
            former, [&](const Entry& entry) { return differOnlyInTxt(entry.advertisement, advertisement); });
        if (kept == former.end()) {
            m_entries.push_back({.advertisement = advertisement});
            continue;
        }
        // The copy keeps its group and attempt, so a service whose TXT alone has changed stays
        // published under the name it has.
        updateTxt(m_entries.emplace_back(*kept), advertisement.txt);
        // An entry that has been taken must leave `former`, or the loop below would withdraw the
        // group that the new list still uses. A second equal advertisement then gets an entry of
        // its own.
        former.erase(kept);
    }
    // Withdrawn before anything new is published, so that a changed service, say one with another
    // port, does not collide with its own former name.
    for (Entry& entry : former)
        withdraw(entry);
    publishPending();
}

void AvahiAdvertiser::daemonAppeared() {
    // With a new daemon, a problem that was reported before may be logged once more.
    m_problems.clear();
    publishPending();
}

void AvahiAdvertiser::daemonVanished() {
    // The groups went with the daemon, so there is nothing to free; clearing the paths makes the
    // entries pending again.
    for (Entry& entry : m_entries)
        entry.group.clear();
    publishPending();
}

void AvahiAdvertiser::daemonRemains() {
    publishPending();
}

void AvahiAdvertiser::signalArrived(const QDBusMessage& message) {
    if (message.member() != "StateChanged")
        return;
    const int state = message.arguments().value(0).toInt();
    if (message.interface() == Avahi::entryGroup)
        return groupChanged(message.path(), state);

    // In any other state the computer is taking a new name, and the records would point at the old one.
    if (state != serverRunning) {
        for (Entry& entry : m_entries)
            withdraw(entry);
    }
    publishPending();
}

void AvahiAdvertiser::groupChanged(const QString& group, int state) {
    // A signal about a group that has been freed or replaced finds no entry and is ignored.
    const auto entry = std::ranges::find(m_entries, group, &Entry::group);
    if (entry == m_entries.end() || (state != groupCollision && state != groupFailure))
        return;
    withdraw(*entry);
    if (state == groupCollision) {
        // After a collision the next name is tried at once. After a failure the entry only stays
        // pending until some other event starts a round, which keeps a lasting failure from
        // looping.
        ++entry->attempt;
        publishPending();
    }
}

void AvahiAdvertiser::publishPending() {
    const auto isPending = [](const Entry& entry) { return entry.group.isEmpty(); };
    if (std::ranges::none_of(m_entries, isPending))
        return;
    if (!hasDaemon())
        return warnOnce("Avahi is not running — other computers cannot see this one's printers until it is");
    // An error reply has no number in its first argument, so it reads as 0 and counts as not
    // running. The entries stay pending until the server's state signal.
    if (call(Avahi::serverPath, Avahi::server, "GetState").arguments().value(0).toInt() != serverRunning)
        return;

    for (Entry& entry : m_entries) {
        // The bound keeps one round from going on for ever. An entry that starts at attempt 1 and
        // meets only collisions ends the round at attempt 21, where the next round goes on.
        for (int tries = 0; isPending(entry) && tries < namesPerRound; ++tries) {
            const QDBusMessage reply = publish(entry);
            if (isReply(reply))
                break;
            // A group that was made but could not be filled or committed is freed here, which also
            // makes the entry pending for the next try.
            withdraw(entry);
            if (!reply.errorName().endsWith(".CollisionError")) {
                warnOnce(compose("Could not advertise \"{}\": {}", entry.advertisement.name, reply.errorMessage()));
                break;
            }
            ++entry.attempt;
        }
    }
}

QDBusMessage AvahiAdvertiser::publish(Entry& entry) {
    const BonjourAdvertisement& advertisement = entry.advertisement;
    const QVariantList service = identity(advertisement, entry.attempt);
    const QVariantList details{QString(), QVariant::fromValue(advertisement.port),
                               Avahi::txtArgument(advertisement.sendableTxt())};

    QDBusMessage reply = call(Avahi::serverPath, Avahi::server, "EntryGroupNew");
    // Stored before the services are added, so that `withdraw` can free the group if a later step
    // fails.
    entry.group = Avahi::newObjectPath(reply);
    // Each step runs only if the one before succeeded, so `reply` ends as the first error or as
    // the answer to "Commit".
    const auto next = [&](const QString& method, const QVariantList& arguments) {
        if (isReply(reply))
            reply = call(entry.group, Avahi::entryGroup, method, arguments);
    };
    next("AddService", service + details);
    for (const QString& subtype : advertisement.subtypes)
        next("AddServiceSubtype", service + QVariantList{compose("{}._sub.{}", subtype, advertisement.type)});
    // Nothing is announced before the commit, so the service and its subtypes appear together.
    next("Commit", {});
    return reply;
}

void AvahiAdvertiser::updateTxt(Entry& entry, const QStringList& txt) {
    // The new TXT is stored even when the entry is not published, so that a later `publish` sends
    // it.
    if (std::exchange(entry.advertisement.txt, txt) == txt || entry.group.isEmpty())
        return;
    const QVariantList arguments = identity(entry.advertisement, entry.attempt) +
                                   QVariantList{Avahi::txtArgument(entry.advertisement.sendableTxt())};
    // If the daemon refuses the update, the entry becomes pending and is published afresh by the
    // caller's `publishPending`.
    if (!isReply(call(entry.group, Avahi::entryGroup, "UpdateServiceTxt", arguments)))
        withdraw(entry);
}

void AvahiAdvertiser::withdraw(Entry& entry) {
    // The path is emptied as it is handed to the call, so the entry is pending whatever the daemon
    // answers, and a second withdrawal does nothing.
    if (!entry.group.isEmpty())
        call(std::exchange(entry.group, {}), Avahi::entryGroup, "Free");
}

void AvahiAdvertiser::warnOnce(const QString& problem) {
    if (m_problems.contains(problem))
        return;
    m_problems.append(problem);
    Logger::warn("DNS-SD", problem);
}

}
