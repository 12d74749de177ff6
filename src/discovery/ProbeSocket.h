/// The network side of UDP discovery: one broadcast from one address, and the datagrams that come back. Usable from
/// any thread; each broadcast has a socket of its own, so scans may overlap.
#pragma once

#include "core/Clock.h"
#include "core/IPv4Address.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

struct Datagram {
    IPv4Address sender;
    QByteArray data;
};

class ProbeSocket {
public:
    struct Broadcast {
        IPv4Address from;
        Duration window; // How long to listen.
        std::function<void()> onSent;
        std::function<void(const Datagram&)> onDatagram;
    };

    struct Failure {
        enum class Step { create, bind, send };

        Step step;
        QString reason;
    };

    virtual ~ProbeSocket() = default;

    /// Sends the discovery probe and blocks for the window, calling the handlers on this thread.
    [[nodiscard]] virtual std::optional<Failure> broadcast(const Broadcast& request) = 0;
};

class SystemProbeSocket final : public ProbeSocket {
public:
    explicit SystemProbeSocket(const Clock& clock) : m_clock(clock) {}

    [[nodiscard]] std::optional<Failure> broadcast(const Broadcast& request) override;

private:
    const Clock& m_clock;
};

}
