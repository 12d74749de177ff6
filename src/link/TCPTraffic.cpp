/*
 * Keeps queries and discovery broadcasts apart by time stamps in marker files, to which the LAN
 * coordinator adds what peers do. A query is bracketed by beginQuery and endQuery, whose markers
 * feed queriesInFlight and cooldownRemaining; reserveDiscovery waits on the first of these and
 * then leaves the stamp that discoveryRemaining measures.
 */
#include "link/TCPTraffic.h"

#include "core/SharedFiles.h"
#include "link/LANCoordinator.h"
#include "link/Marker.h"

namespace corvane {

namespace {

constexpr QLatin1StringView inFlightPrefix("inflight-");
constexpr QLatin1StringView lastQueryPrefix("lastquery-");
constexpr char discoveryMarker[] = "discovery-last";

constexpr Duration discoveryHoldOff = ClaimLedger::discoveryHoldOff;
constexpr Duration longestQuery = 40s; // An older marker was left by a process that was killed.

// An absent stamp leaves nothing to wait for. With a period of 10 s, an age of 4 s gives 6 s, 12 s
// gives zero, and -3 s, from a stamp in the future, gives 10 s rather than 13 s.
Duration remainderOf(Duration period, std::optional<Duration> elapsed) {
    return elapsed ? std::clamp<Duration>(period - *elapsed, {}, period) : Duration();
}

}

bool TCPTraffic::reserveDiscovery(Duration maxWait) {
    Clock& clock = m_runtime.clock;
    const auto isQuiet = [&] { return queriesInFlight(clock.now()).isEmpty() && !m_lan.isAnyPrinterClaimedByPeer(); };
    // Looked at once before the deadline counts, so even a `maxWait` of zero can give true.
    bool quiet = isQuiet();
    for (const Deadline end(clock, maxWait); !quiet && !end.hasPassed(); quiet = isQuiet())
        clock.sleepFor(100ms);

    Marker(m_runtime.paths, discoveryMarker).stamp(clock.now());
    m_lan.announceDiscovery(discoveryHoldOff);
    return quiet;
}

QStringList TCPTraffic::queriesInFlight(WallTime now) const {
    QStringList addresses;
    for (const QString& file : SharedFiles::list(m_runtime.paths.locks, Marker::suffix)) {
        const QString name = file.chopped(qstrlen(Marker::suffix));
        if (name.startsWith(inFlightPrefix) && Marker(m_runtime.paths, name).isYoungerThan(longestQuery, now))
            addresses += name.sliced(inFlightPrefix.size());
    }
    return addresses;
}

Duration TCPTraffic::cooldownRemaining(const QString& ip, WallTime now, Duration cooldown) const {
    return std::max(remainderOf(cooldown, Marker(m_runtime.paths, lastQueryPrefix + ip).age(now)),
                    remainderOf(cooldown, m_lan.timeSincePeerRelease(ip, now)));
}

std::optional<WallTime> TCPTraffic::lastQueryAt(const QString& ip) const {
    return Marker(m_runtime.paths, lastQueryPrefix + ip).stampedAt();
}

Duration TCPTraffic::discoveryRemaining(WallTime now, Broadcasts of) const {
    const Duration ours = remainderOf(discoveryHoldOff, Marker(m_runtime.paths, discoveryMarker).age(now));
    return of == Broadcasts::ofAnyone ? std::max(ours, m_lan.peerDiscoveryRemaining()) : ours;
}

void TCPTraffic::beginQuery(const QString& ip) {
    Marker(m_runtime.paths, inFlightPrefix + ip).stamp(m_runtime.clock.now());
}

void TCPTraffic::endQuery(const QString& ip, bool wasWritten) {
    // Stamped before the in-flight marker goes, so that there is no moment at which neither marker
    // shows the query.
    if (wasWritten)
        Marker(m_runtime.paths, lastQueryPrefix + ip).stamp(m_runtime.clock.now());
    Marker(m_runtime.paths, inFlightPrefix + ip).remove();
}

}
