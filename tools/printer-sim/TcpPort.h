/// A simulated printer's raw TCP port, in the network namespace of the thread that makes it. It serves from a thread of
/// its own. On the test LAN use `LanPort`; on loopback, `TcpPort port(printer, {.address = "127.0.0.1", .port = 0})`.
#pragma once

#include <QString>

#include <memory>

namespace corvane::sim {

class SimulatedPrinter;

struct Endpoint {
    QString address = "0.0.0.0";
    quint16 port = 9100; // 0 takes a free one.
};

class TcpPort {
public:
    /// Listens when it returns; throws `std::system_error` if it cannot.
    explicit TcpPort(SimulatedPrinter& printer, const Endpoint& endpoint = {});

    /// Resets the open connections.
    ~TcpPort();
    Q_DISABLE_COPY_MOVE(TcpPort)

    [[nodiscard]] quint16 port() const;

private:
    class Server;
    std::unique_ptr<Server> m_server;
};

}
