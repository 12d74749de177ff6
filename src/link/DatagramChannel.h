/// Broadcasts among the Corvane processes of a LAN: the seam between `LANCoordinator` and the network.
#pragma once

#include "core/UniqueFd.h"
#include "link/LANMessage.h"

#include <QByteArray>

#include <functional>
#include <thread>

namespace corvane {

class DatagramChannel {
public:
    using Receiver = std::function<void(const QByteArray& datagram, const DatagramOrigin& origin)>;

    virtual ~DatagramChannel() = default;

    /// Calls `receiver` with each datagram, one at a time, on some other thread. A sender may hear itself.
    virtual void open(Receiver receiver) = 0;
    /// When this returns, the receiver is not running and will not be called again.
    virtual void close() = 0;

    /// Best effort; usable from any thread while the channel is open.
    virtual void broadcast(const QByteArray& datagram) = 0;
};

/// UDP port 22370, which all processes of a computer share.
class UDPBroadcastChannel final : public DatagramChannel {
public:
    static constexpr quint16 port = 22370;

    void open(Receiver receiver) override;
    void close() override;
    void broadcast(const QByteArray& datagram) override;

private:
    UniqueFd m_socket;
    std::jthread m_receiver;
};

}
