/// Outgoing TCP connections: the seam between the link layer and the network. A connector is usable from any thread,
/// a connection from one at a time. Everything above `link/` goes through `TCP9100` or `PrinterTCPQuery`.
#pragma once

#include "core/Time.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace corvane {

/// Closed when it ends.
class TCPConnection {
public:
    struct Written {
        qsizetype count = 0; // Zero when the time-out passed first.
        QString error;       // The system's text; empty unless the connection is broken.
    };

    struct Received {
        QByteArray bytes; // Empty when the time-out passed first.
        bool isOver = false;
        QString error; // With `isOver`: the connection broke, rather than being closed in good order.
    };

    virtual ~TCPConnection() = default;

    [[nodiscard]] virtual Written write(QByteArrayView bytes, Duration timeout) = 0;
    [[nodiscard]] virtual Received read(Duration timeout) = 0;
    virtual void shutDownSending() = 0;

    /// How many of the bytes written the other side has not confirmed yet.
    [[nodiscard]] virtual qsizetype unacknowledgedBytes() = 0;

    /// How many of the bytes written the other side's program has not read yet, as far as this side can tell: those
    /// not confirmed, and those that its window shows it holds. Its window grows again only in steps, so this may
    /// stay above what it holds by up to half its buffer until more is written.
    [[nodiscard]] virtual qsizetype unreadBytes() { return unacknowledgedBytes(); }

    /// True once the other side's window shows that it holds no more than half of what its buffer takes: as far as
    /// it tells while nothing more is written.
    [[nodiscard]] virtual bool isReaderCaughtUp() { return unacknowledgedBytes() == 0; }
};

class TCPConnector {
public:
    struct Request {
        QString ip; // Dotted IPv4; names are not resolved.
        quint16 port = 0;
        Duration timeout{};
        int sendBufferSize = 0; // Zero leaves it to the system.
    };

    struct Result {
        std::unique_ptr<TCPConnection> connection;
        QString error; // A whole message, when there is no connection: "connect() to 10.0.0.5:9100 failed: …".
    };

    virtual ~TCPConnector() = default;
    [[nodiscard]] virtual Result connect(const Request& request) = 0;
};

class SystemTCPConnector final : public TCPConnector {
public:
    [[nodiscard]] Result connect(const Request& request) override;
};

}
