/// Keeps queries apart from each other and from discovery broadcasts, either of which can hang a printer that is busy
/// answering. Works through marker files in the shared locks folder and through the LAN coordinator. One for each
/// process, in `Links`; usable from any thread.
#pragma once

#include "core/Runtime.h"

#include <QStringList>

#include <optional>

namespace corvane {

class LANCoordinator;

class TCPTraffic {
public:
    static constexpr Duration queryCooldown = 10s;

    TCPTraffic(Runtime runtime, LANCoordinator& lan) : m_runtime(runtime), m_lan(lan) {}

    /// Blocks until no query runs on this computer and no peer has a printer, then asks everyone to hold off for 3 s.
    /// False when `maxWait` passed first; the broadcast is announced all the same.
    bool reserveDiscovery(Duration maxWait);

    /// The addresses that are being queried from this computer.
    [[nodiscard]] QStringList queriesInFlight(WallTime now) const;

    /// How long the next query to that printer has to wait. Does not block.
    [[nodiscard]] Duration cooldownRemaining(const QString& ip, WallTime now, Duration cooldown = queryCooldown) const;

    /// When a query last reached that printer from any process of this computer; nothing when none has. Does not
    /// block.
    [[nodiscard]] std::optional<WallTime> lastQueryAt(const QString& ip) const;

    /// Whose discovery broadcasts a query waits for.
    enum class Broadcasts { ofThisComputer, ofAnyone };

    /// How long any query has to wait for a discovery broadcast.
    [[nodiscard]] Duration discoveryRemaining(WallTime now, Broadcasts of = Broadcasts::ofAnyone) const;

    // For the query gate, which holds the printer's lock.
    void beginQuery(const QString& ip);
    /// Only a query that reached the printer starts a cool-down.
    void endQuery(const QString& ip, bool wasWritten);

private:
    Runtime m_runtime;
    LANCoordinator& m_lan;
};

}
