/*
 * Combines what Bonjour reports, what the probes find and when this engine first asked about each
 * printer into one answer: share it or stand by. Each change in Bonjour replaces the list of
 * peers, and `checkLiveness` updates their counts of failed probes. `leader` leaves out peers with
 * too many misses and lets `ShareLeaderRule` choose among the rest. Nothing here probes by itself,
 * so the caller must run `checkLiveness` repeatedly.
 */
#include "share/ShareLeaderMonitor.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Workers.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

constexpr char module[] = "PrintEngine";
constexpr int missesUntilDead = 3;

}

void ShareLeaderMonitor::start(Bonjour& bonjour) {
    m_browser = bonjour.watch(ippServiceType);
    QObject::connect(m_browser.get(), &BonjourWatch::changed,
                     [this](const QList<BonjourService>& services) { ingest(services); });
}

void ShareLeaderMonitor::ingest(const QList<BonjourService>& services) {
    m_peersBySerial.clear();
    for (const BonjourService& service : services) {
        const auto sighting = ShareLeaderRule::parse(service.txt, m_myHost);
        // The same peer may turn up in several services for one serial; it is kept once.
        if (sighting && !m_peersBySerial[sighting->serial].contains(sighting->peer))
            m_peersBySerial[sighting->serial].append(sighting->peer);
    }
}

QCoro::Task<> ShareLeaderMonitor::checkLiveness(Probe isListening) {
    // The worker changes only this local map, so `ingest` may run on the main thread during the
    // wait. Keys are unique, so a peer that shares several printers is probed once. Peers that
    // have gone lose their count with the old map, and one without an address is not probed and
    // counts as alive.
    QMap<PeerKey, int> misses;
    for (const QList<PeerShare>& peers : std::as_const(m_peersBySerial)) {
        for (const PeerShare& peer : peers) {
            if (const PeerKey key{peer.host, peer.hostIP}; !peer.hostIP.isEmpty())
                misses.insert(key, m_misses.value(key));
        }
    }
    if (!misses.isEmpty()) {
        co_await onWorker([&] {
            for (auto peer = misses.begin(); peer != misses.end(); ++peer)
                *peer = isListening(peer.key().second) ? 0 : *peer + 1;
        });
    }
    m_misses = std::move(misses);
}

void ShareLeaderMonitor::retain(const QSet<QString>& serials) {
    // `keys()` returns a copy, which makes it possible to remove entries inside the loop.
    for (const QString& serial : m_mySince.keys()) {
        if (!serials.contains(serial)) {
            m_mySince.remove(serial);
            m_deferred.remove(serial);
        }
    }
}

std::optional<PeerShare> ShareLeaderMonitor::leader(const QString& serial) {
    QList<PeerShare> live = m_peersBySerial.value(serial);
    live.removeIf([this](const PeerShare& peer) {
        return m_misses.value({peer.host, peer.hostIP}) >= missesUntilDead;
    });

    // `since` sets this engine's start time if the serial is new, so merely asking for the leader
    // enters it in the election.
    auto verdict = ShareLeaderRule::deferTo(static_cast<double>(since(serial)), m_myHost, live);
    if (verdict && m_deferred.value(serial) != *verdict) {
        m_deferred.insert(serial, *verdict);
        Logger::info(module, compose("[ShareLeader] {}/lan is shared by {} (since {}) — standing by", serial,
                                     verdict->host, static_cast<qint64>(verdict->since)));
    } else if (!verdict && m_deferred.remove(serial) > 0) {
        Logger::info(module,
                     compose("[ShareLeader] {}/lan: no other engine is sharing it now — sharing it from this {}",
                             serial, SystemWords::here().computer));
    }
    return verdict;
}

qint64 ShareLeaderMonitor::since(const QString& serial) {
    if (!m_mySince.contains(serial))
        m_mySince.insert(serial, wholeSeconds(m_clock.now().time_since_epoch()));
    return m_mySince.value(serial);
}

}
