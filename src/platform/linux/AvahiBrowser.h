/// Follows the instances of one service type through Avahi. Lives on a `BusThread`, where it calls its handlers.
#pragma once

#include "platform/Bonjour.h"
#include "platform/linux/BusClient.h"

#include <functional>
#include <map>

namespace corvane {

class AvahiBrowser final : public BusClient {
public:
    struct Handlers {
        std::function<void(const QString& name)> onSighting;
        /// Instances are resolved only when there is this handler.
        std::function<void(const QList<BonjourService>& services)> onServices;
        std::function<void(const QString& reason)> onFailure;
    };

    AvahiBrowser(QString type, Handlers handlers);

private:
    /// Avahi reports an instance once for each interface and protocol that it is heard on.
    struct Sighting {
        QString name;
        int interface = 0;
        int protocol = 0;

        bool operator<(const Sighting& other) const {
            return std::tie(name, interface, protocol) < std::tie(other.name, other.interface, other.protocol);
        }
    };

    void daemonAppeared() override;
    void daemonVanished() override;
    void daemonRemains() override;
    void signalArrived(const QDBusMessage& message) override;

    void add(const Sighting& sighting);
    void remove(const Sighting& sighting);
    [[nodiscard]] QString startResolver(const Sighting& sighting);
    void freeResolver(const QString& resolver);
    void fail(const QString& reason);
    void report();

    const QString m_type;
    const Handlers m_handlers;
    QString m_browser;
    // A resolver is kept for as long as its sighting: only a live one tells of a change in the TXT record.
    std::map<Sighting, QString> m_resolvers;
    // What each sighting resolved to. A name is shown through a sighting that is still heard, never through one that
    // has gone: another one of the same name (this computer's own loopback, say) may never resolve at all.
    struct Resolution {
        BonjourService service;
        quint64 turn = 0; // Of the sightings of one name, the one that resolved last speaks for it.
    };
    std::map<Sighting, Resolution> m_resolved;
    quint64 m_turns = 0;
    bool m_hasFailed = false;
};

}
