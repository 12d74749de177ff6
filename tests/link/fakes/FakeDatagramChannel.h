/// A LAN on which the test plays the other computers. Usable from any thread.
#pragma once

#include "link/DatagramChannel.h"
#include "link/LANMessage.h"

#include <QList>

#include <atomic>
#include <mutex>

namespace corvane::test {

class FakeDatagramChannel final : public DatagramChannel {
public:
    /// Another computer's address.
    static constexpr DatagramOrigin neighbour{.address = {0x0A00'0032}}; // 10.0.0.50

    /// Both are handled by the time they return. A message gets a sender, if it has none, and a sequence number.
    void hear(LANMessage message, const DatagramOrigin& from = neighbour);
    void hear(const QByteArray& datagram, const DatagramOrigin& from = neighbour);

    [[nodiscard]] QList<LANMessage> sent(LANMessage::Type type) const;

    void open(Receiver receiver) override;
    void close() override;
    void broadcast(const QByteArray& datagram) override;

private:
    std::mutex m_receiverMutex;
    Receiver m_receiver;
    std::atomic<qint64> m_sequence = 0;
    mutable std::mutex m_sentMutex;
    QList<LANMessage> m_sent;
};

}
