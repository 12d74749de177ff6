/// Watches which other engines share the network printers that this one reaches, and whether they are alive, so that
/// each printer is advertised once. One for the engine's process; main thread.
#pragma once

#include "core/Clock.h"
#include "platform/Bonjour.h"
#include "share/ShareLeaderRule.h"

#include <QCoroTask>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>

namespace corvane {

class ShareLeaderMonitor {
public:
    /// Whether an engine listens at that address. Called on a worker.
    using Probe = std::function<bool(const QString& ip)>;

    ShareLeaderMonitor(const Clock& clock, QString myHost) : m_clock(clock), m_myHost(std::move(myHost)) {}
    Q_DISABLE_COPY_MOVE(ShareLeaderMonitor)

    void start(Bonjour& bonjour);

    /// Probes each peer once. A computer that crashed or lost its cable stays in Bonjour for many minutes, so a peer
    /// that fails three probes in a row is passed over until it answers again.
    QCoro::Task<> checkLiveness(Probe isListening);

    /// Forgets every other printer: one that comes back begins anew, behind the engines that never lost it.
    void retain(const QSet<QString>& serials);

    /// The peer to stand by for; nothing when this engine is to share the printer. Logs each change.
    [[nodiscard]] std::optional<PeerShare> leader(const QString& serial);

    /// When this engine began to share the printer, in seconds since 1970: when it was first asked about.
    [[nodiscard]] qint64 since(const QString& serial);

private:
    using PeerKey = std::pair<QString, QString>; // Host and address.

    void ingest(const QList<BonjourService>& services);

    const Clock& m_clock;
    const QString m_myHost;
    QMap<QString, QList<PeerShare>> m_peersBySerial;
    QMap<QString, qint64> m_mySince;
    QMap<PeerKey, int> m_misses;
    QMap<QString, PeerShare> m_deferred; // Only to tell a change.
    std::unique_ptr<BonjourWatch> m_browser;
};

}
