/// Advertises over Bonjour each served printer and transport that is shared. Main thread.
#pragma once

#include "core/Runtime.h"
#include "engine/ServedPrinters.h"
#include "platform/Bonjour.h"
#include "share/ShareSettings.h"

#include <QMap>

namespace corvane {

class NetworkFacts;

class Advertiser {
public:
    Advertiser(Runtime runtime, Bonjour& bonjour, const NetworkFacts& network, QString hostName);

    /// Tells the system only when something that is advertised has changed.
    void update(const QList<ServedQueue>& queues);

private:
    /// What tells other engines that this one shares a network printer, and since when.
    [[nodiscard]] QStringList leaderKeys(const QString& serial) const;
    [[nodiscard]] QStringList txtRecords(const ServedQueue& queue, const ShareSetting& share) const;
    void noteNetworkPrinters(const QList<ServedQueue>& queues);

    Runtime m_runtime;
    Bonjour& m_bonjour;
    const NetworkFacts& m_network;
    const QString m_hostName;
    QMap<QString, WallTime> m_sharingSince; // By the serials that are served over the LAN.
    QList<BonjourAdvertisement> m_advertised;
};

}
