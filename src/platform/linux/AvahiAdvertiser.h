/// Keeps a set of services published through Avahi, one entry group each. Lives on a `BusThread`.
#pragma once

#include "platform/Bonjour.h"
#include "platform/linux/BusClient.h"

#include <vector>

namespace corvane {

class AvahiAdvertiser final : public BusClient {
public:
    AvahiAdvertiser();

    void setAdvertisements(const QList<BonjourAdvertisement>& wanted);

private:
    struct Entry {
        BonjourAdvertisement advertisement;
        int attempt = 1; // Counts the names that were taken.
        QString group;   // Empty while it is not published.
    };

    void daemonAppeared() override;
    void daemonVanished() override;
    void daemonRemains() override;
    void signalArrived(const QDBusMessage& message) override;

    void publishPending();
    [[nodiscard]] QDBusMessage publish(Entry& entry);
    void updateTxt(Entry& entry, const QStringList& txt);
    void withdraw(Entry& entry);
    void groupChanged(const QString& group, int state);
    void warnOnce(const QString& problem);

    std::vector<Entry> m_entries;
    QStringList m_problems;
};

}
