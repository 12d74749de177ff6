#include "platform/linux/LogindPowerEvents.h"

namespace corvane {

class LogindPowerEvents::Listener final : public BusClient {
public:
    explicit Listener(PowerEvents& events)
        : BusClient("org.freedesktop.login1", {"org.freedesktop.login1.Manager"}), m_events(events) {}

private:
    void signalArrived(const QDBusMessage& message) override {
        if (message.member() != "PrepareForSleep")
            return;
        const bool isFallingAsleep = message.arguments().value(0).toBool();
        QMetaObject::invokeMethod(&m_events, isFallingAsleep ? &PowerEvents::willSleep : &PowerEvents::didWake,
                                  Qt::QueuedConnection);
    }

    PowerEvents& m_events;
};

LogindPowerEvents::LogindPowerEvents() : m_listener(*this) {}

LogindPowerEvents::~LogindPowerEvents() = default;

}
