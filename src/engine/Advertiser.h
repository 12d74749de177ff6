/// Advertises over Bonjour each served printer and transport that is shared, except a network printer that another
/// engine began sharing earlier. Main thread.
#pragma once

#include "core/Runtime.h"
#include "engine/ServedPrinters.h"
#include "platform/Bonjour.h"
#include "share/ShareSettings.h"

namespace corvane {

class NetworkFacts;
class ShareLeaderMonitor;

class Advertiser {
public:
    Advertiser(Runtime runtime, Bonjour& bonjour, const NetworkFacts& network, ShareLeaderMonitor& election,
               QString hostName);

    /// Tells the system only when something that is advertised has changed.
    void update(const QList<ServedQueue>& queues);

private:
    /// What tells other engines that this one shares a network printer, and since when.
    [[nodiscard]] QStringList leaderKeys(const QString& serial) const;
    [[nodiscard]] QStringList txtRecords(const ServedQueue& queue, const ShareSetting& share) const;

    Runtime m_runtime;
    Bonjour& m_bonjour;
    const NetworkFacts& m_network;
    ShareLeaderMonitor& m_election;
    const QString m_hostName;
    QList<BonjourAdvertisement> m_advertised;
};

}
