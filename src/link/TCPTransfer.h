/// What raw sends and queries have in common. For the link layer's own use; the functions block.
#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "link/TCPConnector.h"

#include <stop_token>

namespace corvane::TCPTransfer {

inline constexpr Duration connectTimeout = 5s;

/// The longest single wait on a socket. The loops around it measure their time-outs with the clock.
inline constexpr Duration waitSlice = 50ms;

[[nodiscard]] QString lockKey(const QString& ip);

// Why a printer got no connection, for the user.
[[nodiscard]] QString frozenText(const QString& ip);
[[nodiscard]] QString busyText(const QString& ip);

/// Why a transfer was given up on a connection that had not broken.
inline constexpr char stalledText[] = "the printer stopped taking data";
inline constexpr char cancelledText[] = "cancelled";

/// Fails with the system's text, or one of the two above.
[[nodiscard]] Outcome writeAll(TCPConnection& connection, const Clock& clock, QByteArrayView bytes,
                               Duration stallTimeout, const std::stop_token& stop = {});

/// Shuts the sending side and discards input until the other side closes, which gives true, or `drain` has passed.
/// Closing with input unread would reset the connection, which the printers' network modules take badly.
bool finishGracefully(TCPConnection& connection, const Clock& clock, Duration drain, const std::stop_token& stop = {});

}
