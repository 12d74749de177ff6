/// A bare device on the test LAN: a network namespace with one address in 10.77.0.0/24, which answers ping and ARP.
/// A simulated printer opens its sockets in one.
#pragma once

#include <QString>

#include <functional>

namespace corvane::testhost {

class LanNode {
public:
    /// `mac` is its hardware address, with colons; a random one when empty.
    explicit LanNode(QString address, const QString& mac = {});
    ~LanNode();
    Q_DISABLE_COPY_MOVE(LanNode)

    [[nodiscard]] const QString& address() const { return m_address; }

    /// Runs `action` on this thread, inside the node. Sockets that it opens stay there, whichever thread uses them.
    /// The node's interface is "eth0".
    void inside(const std::function<void()>& action) const;

    void moveTo(const QString& address);

    /// Gives it one more address, with its prefix: "198.51.100.7/32", "2001:db8:77::5/64". Only the test LAN carries
    /// it, and only hosts that have been given a route there answer it.
    void addAddress(const QString& addressWithPrefix);

    /// Pulls or plugs the cable: without it the node answers nothing, not even ping.
    void setPlugged(bool isPlugged);

private:
    void ip(const QString& arguments) const;

    const QString m_name;
    QString m_address;
};

}
