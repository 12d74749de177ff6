/// Who may use the relay at all: computers on the local network. Pure.
#pragma once

#include <QString>

namespace corvane::RelayPeerPolicy {

/// Whether an address is a loopback, link-local, private or unique-local one. What cannot be read is not.
[[nodiscard]] bool isPrivate(const QString& host);

}
