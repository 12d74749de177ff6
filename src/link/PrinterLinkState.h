/// What is known about each network printer's health, by IP address: `printer-link-state.json`, which all of the
/// user's processes read and change. One for each process, in `Links`; usable from any thread, the main one included.
#pragma once

#include "core/Runtime.h"
#include "link/LANCoordinator.h"

#include <QSet>

#include <functional>
#include <optional>

namespace corvane {

class PrinterLinkState final : private LANCoordinator::FreezeListener {
public:
    enum class Announce { no, yes };

    PrinterLinkState(Runtime runtime, LANCoordinator& lan);
    ~PrinterLinkState();
    Q_DISABLE_COPY_MOVE(PrinterLinkState)

    /// A frozen printer gets no traffic on port 9100 until it answers discovery again.
    [[nodiscard]] bool isFrozen(const QString& ip) const;
    [[nodiscard]] QSet<QString> frozenIPs() const;
    /// Tells the peers too. Changes nothing when the printer is frozen already.
    void markFrozen(const QString& ip, const QString& name, WallTime at);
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

    void peerFroze(const QString& ip, const QString& name) override;
    void peerCleared(const QString& ip) override;
    bool freeze(const QString& ip, const QString& name, WallTime at, bool byPeer);

    [[nodiscard]] Marks load() const;
    bool update(const std::function<bool(Marks&)>& change);

    Runtime m_runtime;
    LANCoordinator& m_lan;
    const QString m_path;
};

}
