/// Another computer on the test LAN, which says what it likes on the LAN coordinator's port, from its own address or
/// from any other, and hears what the others say there. For the tests of who takes turns at a network printer.
#pragma once

#include "core/UniqueFd.h"
#include "link/LANMessage.h"
#include "test-host/LanNode.h"

#include <atomic>
#include <map>

namespace corvane::test {

class LanNeighbour {
public:
    explicit LanNeighbour(const QString& address);

    /// As a process of that identity.
    void say(LANMessage message, const QString& as = "neighbour");

    /// Word for word, with the source address of another computer of the LAN.
    void forge(const LANMessage& message, const QString& from);

    /// The next claim that the coordinator's port carries from that address, held or not; nothing within `wait`.
    std::optional<LANMessage> overhear(const QString& from, bool isHeld, Duration wait = 20s);

private:
    static void send(int socket, const LANMessage& message);

    testhost::LanNode m_node;
    UniqueFd m_socket;
    UniqueFd m_ear;
    std::map<QString, UniqueFd> m_forgers;
    std::atomic<qint64> m_sequence = 0;
};

}
