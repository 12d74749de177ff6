/// Shares the one discovery that BlueZ allows a client among the scans and inquiries that are running. Main thread.
#pragma once

#include "platform/linux/bluez/BlueZBus.h"

namespace corvane {

class BlueZDiscovery : public QObject {
public:
    enum class Transport { lowEnergy, classic };

    explicit BlueZDiscovery(BlueZBus& bus);

    /// Discovers for as long as the activity lives, and calls `heard` whenever there is news of a device in range.
    /// BlueZ announces a device only the first time; afterwards a signal strength is all that tells it is there.
    [[nodiscard]] BluetoothActivity listen(Transport transport, std::function<void(const QString& path)> heard);

private:
    [[nodiscard]] QString wantedFilter() const;
    void reconcile();

    BlueZBus& m_bus;
    QList<Transport> m_listeners;
    QString m_activeFilter; // Empty while not discovering.
    bool m_isChanging = false;
};

}
