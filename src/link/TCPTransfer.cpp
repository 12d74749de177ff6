/*
 * Moves bytes over a connection in waits of at most 50 ms, so that time-outs and stop requests are
 * looked at in between, and ends it by reading until the other side is done.
 */
#include "link/TCPTransfer.h"

#include "core/Compose.h"

namespace corvane::TCPTransfer {

QString lockKey(const QString& ip) {
    return "net-" + ip;
}

QString frozenText(const QString& ip) {
    return compose("The printer at {} is not responding. Turn it off and on again.", ip);
}

QString busyText(const QString& ip) {
    return compose("The printer at {} is busy with another job or query. Try again in a moment.", ip);
}

Outcome writeAll(TCPConnection& connection, const Clock& clock, QByteArrayView bytes, Duration stallTimeout,
                 const std::stop_token& stop) {
    Deadline stalled(clock, stallTimeout);
    while (!bytes.isEmpty()) {
        if (stop.stop_requested())
            return Outcome::failure(cancelledText);
        const auto [count, error] = connection.write(bytes, waitSlice);
        if (!error.isEmpty())
            return Outcome::failure(error);
        // Progress restarts the limit: it bounds the time without any byte taken, not the length
        // of the whole transfer.
        if (count > 0)
            stalled = Deadline(clock, stallTimeout);
        else if (stalled.hasPassed())
            return Outcome::failure(stalledText);
        bytes = bytes.sliced(count);
    }
    return Outcome::success();
}

bool finishGracefully(TCPConnection& connection, const Clock& clock, Duration drain, const std::stop_token& stop) {
    connection.shutDownSending();
    const Deadline end(clock, drain);
    // A connection that broke is over as well, so true does not prove an orderly close.
    while (!connection.read(waitSlice).isOver) {
        if (end.hasPassed() || stop.stop_requested())
            return false;
    }
    return true;
}

}
