/// Follows the name that Avahi answers to for this computer. It is the system's own until another computer on the
/// network has it too; then Avahi takes a numbered one, such as "host-2.local". Lives on a `BusThread`, where it may
/// block; what it hears goes to the handler on that thread.
#pragma once

#include "platform/linux/BusClient.h"

#include <functional>

namespace corvane {

class AvahiHostName final : public BusClient {
public:
    /// Given the full name in lower case, or the empty one while Avahi is away or does not say.
    using Handler = std::function<void(const QString& name)>;

    explicit AvahiHostName(Handler onName);

private:
    void daemonAppeared() override { ask(); }
    void daemonVanished() override;
    void signalArrived(const QDBusMessage& message) override;

    void ask();
    void tell(const QString& name);

    const Handler m_onName;
    QString m_name;
};

}
