/// A byte stream between a host and a simulated printer. A transport gets it from `SimulatedPrinter::open`, uses it
/// from one thread at a time and drops it before the printer goes. Nothing here blocks or calls back: after `write`,
/// call `read`, and again every few milliseconds while `hasMoreToSay`.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <limits>

namespace corvane::sim {

class Session {
public:
    /// Whether the printer has hung up, and how.
    enum class Link { up, closed, reset };

    static constexpr qsizetype unlimited = std::numeric_limits<qsizetype>::max();

    /// Closes the session.
    virtual ~Session() = default;

    /// How many bytes the printer would take now. A transport with flow control holds the rest back.
    [[nodiscard]] virtual qsizetype room() const = 0;

    /// Bytes from the host, in pieces of any size. Complete commands have been obeyed when it returns.
    virtual void write(QByteArrayView bytes) = 0;

    /// The reply bytes that are due.
    [[nodiscard]] virtual QByteArray read(qsizetype atMost = unlimited) = 0;

    [[nodiscard]] virtual bool hasMoreToSay() const = 0;
    [[nodiscard]] virtual Link link() const = 0;

    /// The host will send no more: an unfinished job is an error now. Replies can still be read.
    virtual void close() = 0;
};

}
