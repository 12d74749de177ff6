#include "link/PrinterLinkState.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Logger.h"
#include "core/UniqueFd.h"
#include "link/FreezeRule.h"
#include "platform/SystemWords.h"

#include <QDir>
#include <QMap>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace corvane {

namespace {

constexpr char module[] = "Freeze";
constexpr qsizetype mostFrozenPrinters = 256; // Anyone on the LAN can name addresses.
constexpr qsizetype mostFrozenByOnePeer = 16; // More printers than one computer finds frozen at once.
constexpr Duration echoWindow = 1s;           // A printer on the LAN answers within milliseconds.

struct FrozenMark {
    WallTime since;
    QString name;
    bool byPeer = false;
    QString from; // A peer's: the address whose word it is.
};

using Times = QMap<QString, WallTime>;

Times decodeTimes(const QJsonObject& object) {
    Times times;
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (const auto seconds = Json::as<double>(member.value()))
            times.insert(member.key(), fromUnixSeconds(*seconds));
    }
    return times;
}

QJsonObject encodeTimes(const Times& times) {
    QJsonObject object;
    for (const auto& [ip, time] : times.asKeyValueRange())
        object.insert(ip, toUnixSeconds(time));
    return object;
}

std::optional<FrozenMark> decodeFrozen(const QJsonValue& value) {
    JsonReader reader(value);
    return reader.result(FrozenMark{.since = fromUnixSeconds(reader.required<double>("since")),
                                    .name = reader.required<QString>("name"),
                                    .byPeer = reader.optional<bool>("byPeer").value_or(false),
                                    .from = reader.optional<QString>("from").value_or(QString())});
}

/// Any computer on the LAN, or any number under made-up addresses, can name printers as frozen. Room is made by the
/// peer's mark heard of longest ago, of that address once it has its share, so that a flood costs no other computer's
/// word; this computer's own marks never make way.
bool makeRoomForPeerMark(QMap<QString, FrozenMark>& frozen, const QString& from) {
    const auto isFrom = [&](const FrozenMark& mark) { return mark.byPeer && mark.from == from; };
    const bool isPeerFull = std::ranges::count_if(frozen, isFrom) >= mostFrozenByOnePeer;
    if (!isPeerFull && frozen.size() < mostFrozenPrinters)
        return true;
    auto stalest = frozen.end();
    for (auto mark = frozen.begin(); mark != frozen.end(); ++mark) {
        const bool mayGo = mark->byPeer && (!isPeerFull || isFrom(*mark));
        if (mayGo && (stalest == frozen.end() || mark->since < stalest->since))
            stalest = mark;
    }
    if (stalest == frozen.end())
        return false;
    frozen.erase(stalest);
    return true;
}

/// Held for one read and one write of a small file, so the main thread may wait for it.
UniqueFd lockFile(const QString& path) {
    UniqueFd file(::open(QFile::encodeName(path), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
    while (file && ::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    return file;
}

}

struct PrinterLinkState::Marks {
    QMap<QString, FrozenMark> frozen;
    Times unanswered;
    Times answeredDiscovery;

    [[nodiscard]] QJsonObject toJson() const {
        QJsonObject frozenMarks;
        for (const auto& [ip, mark] : frozen.asKeyValueRange()) {
            QJsonObject object{{"since", toUnixSeconds(mark.since)}, {"name", mark.name}, {"byPeer", mark.byPeer}};
            if (mark.byPeer)
                object.insert("from", mark.from);
            frozenMarks.insert(ip, object);
        }
        return {{"frozen", frozenMarks},
                {"unanswered", encodeTimes(unanswered)},
                {"answeredDiscovery", encodeTimes(answeredDiscovery)}};
    }
};

PrinterLinkState::PrinterLinkState(Runtime runtime, LANCoordinator& lan, DiscoveryEcho& echo)
    : m_runtime(runtime), m_lan(lan), m_echo(echo), m_path(runtime.paths.supportFile("printer-link-state.json")) {
    m_lan.setFreezeListener(this);
}

PrinterLinkState::~PrinterLinkState() {
    m_lan.setFreezeListener(nullptr);
}

bool PrinterLinkState::isFrozen(const QString& ip) const {
    return load().frozen.contains(ip);
}

QSet<QString> PrinterLinkState::frozenIPs() const {
    const Marks marks = load();
    return {marks.frozen.keyBegin(), marks.frozen.keyEnd()};
}

PrinterLinkState::Standing PrinterLinkState::standing(const QString& ip) {
    const auto marks = load().frozen;
    if (!marks.contains(ip))
        return Standing::none;
    const FrozenMark mark = marks.value(ip);
    if (!mark.byPeer)
        return Standing::frozen;
    const std::scoped_lock lock(m_mutex);
    const auto silence = m_silences.contains(ip) ? std::optional(m_silences.value(ip)) : std::nullopt;
    const bool holds = FreezeRule::judge({.heard = mark.since, .lastSilence = silence}, m_runtime.clock.now()) ==
                       FreezeRule::PeerFreeze::holds;
    return holds ? Standing::frozen : Standing::toAsk;
}

bool PrinterLinkState::isFrozenUnasked(const QString& ip) {
    return standing(ip) == Standing::frozen;
}

bool PrinterLinkState::isFrozenOnceAsked(const QString& ip) {
    const Standing now = standing(ip);
    if (now != Standing::toAsk)
        return now == Standing::frozen;

    if (!m_echo.answers(ip, echoWindow)) {
        const std::scoped_lock lock(m_mutex);
        m_silences.insert(ip, m_runtime.clock.now());
        return true;
    }
    // The peer's further word is not taken for a while either.
    m_lan.freezeGuard.noteReply(ip, m_runtime.clock.now());
    if (const auto name = dropPeerMark(ip)) {
        Logger::info(module, compose("{} ({}): frozen for another {}, but it answers discovery here — not frozen",
                                     *name, ip, SystemWords::here().computer));
    }
    return false;
}

void PrinterLinkState::markFrozen(const QString& ip, const QString& name, WallTime at) {
    const bool isNew = update([&](Marks& marks) {
        if (marks.frozen.contains(ip))
            return false;
        marks.frozen.insert(ip, {at, name, false});
        return true;
    });
    if (!isNew)
        return;
    Logger::warn(module, compose("{} ({}): no discovery reply while the network link still answers — printer not "
                                 "responding; all tcp/9100 traffic to it stopped until it answers discovery again",
                                 name, ip));
    announceFrozen(ip, name, m_runtime.clock.now());
}

void PrinterLinkState::keepAnnounced(const QString& ip) {
    const auto marks = load().frozen;
    if (!marks.contains(ip) || marks.value(ip).byPeer)
        return;
    const WallTime now = m_runtime.clock.now();
    {
        const std::scoped_lock lock(m_mutex);
        if (m_announced.contains(ip) && std::chrono::abs(now - m_announced.value(ip)) < FreezeRule::ownFreezeRepeat)
            return;
    }
    announceFrozen(ip, marks.value(ip).name, now);
}

void PrinterLinkState::announceFrozen(const QString& ip, const QString& name, WallTime now) {
    {
        const std::scoped_lock lock(m_mutex);
        m_announced.insert(ip, now);
    }
    m_lan.announceFrozen(ip, name);
}

/// A repeated report moves the mark on, so that a freeze that its finder still sees lasts here too. It never makes a
/// peer's mark this computer's own.
void PrinterLinkState::peerFroze(const QString& ip, const QString& name, IPv4Address from) {
    const WallTime now = m_runtime.clock.now();
    bool isNew = false;
    update([&](Marks& marks) {
        const auto mark = marks.frozen.find(ip);
        if (mark == marks.frozen.end()) {
            isNew = makeRoomForPeerMark(marks.frozen, from.toString());
            if (isNew)
                marks.frozen.insert(ip, {now, name, true, from.toString()});
            return isNew;
        }
        if (!mark->byPeer || !FreezeRule::renews(mark->since, now))
            return false;
        mark->since = now;
        return true;
    });
    if (isNew) {
        Logger::warn(module, compose("{} ({}): another {} finds it not responding — tcp/9100 traffic to it waits "
                                     "until it answers discovery here",
                                     name, ip, SystemWords::here().computer));
    }
}

void PrinterLinkState::clearFrozen(const QString& ip, Announce announce) {
    FrozenMark mark;
    const bool wasFrozen = update([&](Marks& marks) {
        mark = marks.frozen.value(ip);
        return marks.frozen.remove(ip) > 0;
    });
    if (!wasFrozen)
        return;
    Logger::info(module, compose("{} ({}): answering discovery again after {} s — cleared", mark.name, ip,
                                 wholeSeconds(m_runtime.clock.now() - mark.since)));
    if (announce == Announce::yes && !mark.byPeer)
        m_lan.announceCleared(ip);
}

/// A word from the LAN lifts only what a word from the LAN set. Had this computer's own mark gone on a false one,
/// its labels would go to a printer that acts on none; its own discovery lifts the mark once the printer answers.
void PrinterLinkState::peerCleared(const QString& ip) {
    if (const auto name = dropPeerMark(ip)) {
        Logger::info(module, compose("{} ({}): answering discovery again for another {} — cleared", *name, ip,
                                     SystemWords::here().computer));
    } else if (isFrozen(ip)) {
        Logger::info(module, compose("{}: cleared by another {}, but not responding here — kept", ip,
                                     SystemWords::here().computer));
    }
}

std::optional<QString> PrinterLinkState::dropPeerMark(const QString& ip) {
    std::optional<QString> name;
    update([&](Marks& marks) {
        if (!marks.frozen.contains(ip) || !marks.frozen.value(ip).byPeer)
            return false;
        name = marks.frozen.take(ip).name;
        return true;
    });
    return name;
}

std::optional<WallTime> PrinterLinkState::unansweredAt(const QString& ip) const {
    const Times times = load().unanswered;
    return times.contains(ip) ? std::optional(times.value(ip)) : std::nullopt;
}

void PrinterLinkState::markUnanswered(const QString& ip, WallTime at) {
    update([&](Marks& marks) {
        marks.unanswered.insert(ip, at);
        return true;
    });
}

void PrinterLinkState::clearUnanswered(const QString& ip) {
    update([&](Marks& marks) { return marks.unanswered.remove(ip) > 0; });
}

bool PrinterLinkState::hasAnsweredDiscovery(const QString& ip) const {
    return load().answeredDiscovery.contains(ip);
}

void PrinterLinkState::recordDiscoveryAnswer(const QString& ip, WallTime at) {
    update([&](Marks& marks) {
        if (marks.answeredDiscovery.contains(ip) && at - marks.answeredDiscovery.value(ip) < 1h)
            return false;
        marks.answeredDiscovery.insert(ip, at);
        return true;
    });
}

/// Needs no lock, as the file is replaced in one step. What does not decode is as good as absent: every mark is
/// made again by the next scan or query that has a reason to.
PrinterLinkState::Marks PrinterLinkState::load() const {
    const QJsonObject root = Json::readFile(m_path).toObject();
    Marks marks{.unanswered = decodeTimes(root.value("unanswered").toObject()),
                .answeredDiscovery = decodeTimes(root.value("answeredDiscovery").toObject())};
    const QJsonObject frozen = root.value("frozen").toObject();
    const WallTime now = m_runtime.clock.now();
    for (auto member = frozen.begin(); member != frozen.end(); ++member) {
        const auto mark = decodeFrozen(member.value());
        // A peer's that has lapsed goes with the next write.
        if (mark && !(mark->byPeer && FreezeRule::judge({.heard = mark->since}, now) == FreezeRule::PeerFreeze::lapsed))
            marks.frozen.insert(member.key(), *mark);
    }
    return marks;
}

/// `change` tells whether it changed anything. True when it did and the file says so.
bool PrinterLinkState::update(const std::function<bool(Marks&)>& change) {
    QDir().mkpath(m_runtime.paths.support);
    const UniqueFd lock = lockFile(m_path + ".lock");
    Marks marks = load();
    if (!change(marks))
        return false;
    if (Json::writeFile(m_path, marks.toJson()))
        return true;
    Logger::error(module, "could not write " + m_path);
    return false;
}

}
