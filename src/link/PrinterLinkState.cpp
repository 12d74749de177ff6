#include "link/PrinterLinkState.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Logger.h"
#include "core/UniqueFd.h"

#include <QDir>
#include <QMap>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace corvane {

namespace {

constexpr char module[] = "Freeze";
constexpr qsizetype mostFrozenPrinters = 256; // Anyone on the LAN can name addresses.

struct FrozenMark {
    WallTime since;
    QString name;
    bool byPeer = false;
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
                                    .byPeer = reader.optional<bool>("byPeer").value_or(false)});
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
            frozenMarks.insert(
                ip, QJsonObject{{"since", toUnixSeconds(mark.since)}, {"name", mark.name}, {"byPeer", mark.byPeer}});
        }
        return {{"frozen", frozenMarks},
                {"unanswered", encodeTimes(unanswered)},
                {"answeredDiscovery", encodeTimes(answeredDiscovery)}};
    }
};

PrinterLinkState::PrinterLinkState(Runtime runtime, LANCoordinator& lan)
    : m_runtime(runtime), m_lan(lan), m_path(runtime.paths.supportFile("printer-link-state.json")) {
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

void PrinterLinkState::markFrozen(const QString& ip, const QString& name, WallTime at) {
    if (freeze(ip, name, at, false))
        m_lan.announceFrozen(ip, name);
}

void PrinterLinkState::peerFroze(const QString& ip, const QString& name) {
    freeze(ip, name, m_runtime.clock.now(), true);
}

bool PrinterLinkState::freeze(const QString& ip, const QString& name, WallTime at, bool byPeer) {
    const bool isNew = update([&](Marks& marks) {
        if (marks.frozen.contains(ip) || (byPeer && marks.frozen.size() >= mostFrozenPrinters))
            return false;
        marks.frozen.insert(ip, {at, name, byPeer});
        return true;
    });
    if (isNew) {
        Logger::warn(module, compose("{} ({}): no discovery reply while the network link still answers — printer not "
                                     "responding; all tcp/9100 traffic to it stopped until it answers discovery again",
                                     name, ip));
    }
    return isNew;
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

void PrinterLinkState::peerCleared(const QString& ip) {
    clearFrozen(ip, Announce::no);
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
    for (auto member = frozen.begin(); member != frozen.end(); ++member) {
        if (const auto mark = decodeFrozen(member.value()))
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
