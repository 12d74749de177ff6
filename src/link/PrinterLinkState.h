/// What is known about each network printer's health, by IP address: `printer-link-state.json`, which all of the
/// user's processes read and change. One for each process, in `Links`; usable from any thread, the main one included,
/// save `isFrozenOnceAsked`.
#pragma once

#include "core/Runtime.h"
#include "link/DiscoveryEcho.h"
#include "link/LANCoordinator.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <mutex>
#include <optional>

namespace corvane {

class PrinterLinkState final : private LANCoordinator::FreezeListener {
public:
    enum class Announce { no, yes };

    PrinterLinkState(Runtime runtime, LANCoordinator& lan, DiscoveryEcho& echo);
    ~PrinterLinkState();
    Q_DISABLE_COPY_MOVE(PrinterLinkState)

    /// A frozen printer gets no traffic on port 9100 until it answers discovery again. A freeze that a peer reported
    /// counts for a bounded time only (`FreezeRule`).
    [[nodiscard]] bool isFrozen(const QString& ip) const;
    [[nodiscard]] QSet<QString> frozenIPs() const;
    /// Whether a mark keeps the printer out without its being asked: this computer's own, or a peer's that the
    /// printer left unanswered lately. For a first look, before the printer is this process's.
    [[nodiscard]] bool isFrozenUnasked(const QString& ip);
    /// The same, for a connection about to be made: a peer's word is first put to the printer, and dropped when the
    /// printer answers discovery. The question is a discovery probe, which can hang a printer that is busy answering
    /// someone else, so ask only while this process holds the printer's lock and no peer claims it. Blocks for a
    /// second at most; not on the main thread.
    [[nodiscard]] bool isFrozenOnceAsked(const QString& ip);
    /// Tells the peers too. Changes nothing when the printer is frozen already.
    void markFrozen(const QString& ip, const QString& name, WallTime at);
    /// Tells the peers again, now and then, while this computer's own mark holds: theirs lapse otherwise.
    void keepAnnounced(const QString& ip);
    /// A mark that was taken over from a peer is never announced as cleared.
    void clearFrozen(const QString& ip, Announce announce);

    [[nodiscard]] bool isUnanswered(const QString& ip) const { return unansweredAt(ip).has_value(); }
    [[nodiscard]] std::optional<WallTime> unansweredAt(const QString& ip) const;
    void markUnanswered(const QString& ip, WallTime at);
    void clearUnanswered(const QString& ip);

    [[nodiscard]] bool hasAnsweredDiscovery(const QString& ip) const;
    /// Writes at most once an hour for each printer.
    void recordDiscoveryAnswer(const QString& ip, WallTime at);

private:
    struct Marks;
    enum class Standing { none, frozen, toAsk };

    [[nodiscard]] Standing standing(const QString& ip);

    void peerFroze(const QString& ip, const QString& name, IPv4Address from) override;
    void peerCleared(const QString& ip) override;
    void announceFrozen(const QString& ip, const QString& name, WallTime now);
    /// The name under which the mark was kept, when there was one of a peer's.
    std::optional<QString> dropPeerMark(const QString& ip);

    [[nodiscard]] Marks load() const;
    bool update(const std::function<bool(Marks&)>& change);

    Runtime m_runtime;
    LANCoordinator& m_lan;
    DiscoveryEcho& m_echo;
    const QString m_path;

    // This process's own memory, which no other needs.
    std::mutex m_mutex;
    QHash<QString, WallTime> m_silences;  // When a printer frozen by a peer's word was asked and stayed silent.
    QHash<QString, WallTime> m_announced; // When this process last told the peers of its own freeze.
};

}
