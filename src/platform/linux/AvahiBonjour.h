/// Bonjour through the Avahi daemon. All talk with it happens on other threads than the main one.
#pragma once

#include "platform/Bonjour.h"
#include "platform/linux/AvahiAdvertiser.h"
#include "platform/linux/AvahiHostName.h"

#include <mutex>

namespace corvane {

class AvahiBonjour final : public Bonjour {
public:
    void advertise(const QList<BonjourAdvertisement>& advertisements) override;
    BrowseResult browse(const QString& type, Duration duration) override;
    ResolveResult resolve(const QString& name, const QString& type, Duration timeout) override;
    std::unique_ptr<BonjourWatch> watch(const QString& type) override;
    QString hostName() override;

private:
    std::once_flag m_advertiserStarted; // Only the print engine ever advertises.
    std::optional<BusThread<AvahiAdvertiser>> m_advertiser;

    std::mutex m_hostNameMutex; // Guards `m_hostName`, which the follower's thread sets.
    QString m_hostName;
    std::once_flag m_hostNameFollowed;
    std::optional<BusThread<AvahiHostName>> m_hostNameFollower; // Ends before the name it sets.
};

}
