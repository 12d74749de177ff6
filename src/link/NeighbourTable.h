/// What the system's neighbour table says of a device on this computer's link: the MAC that answers at an address.
/// Unlike the MAC that a device writes into its own replies, it is the one that its frames come from, which a
/// neighbour on the network cannot take from what this computer publishes. Usable from any thread.
#pragma once

#include "platform/NetworkFacts.h"

#include <QString>

#include <optional>

namespace corvane::NeighbourTable {

/// In the subnet of one of this computer's interfaces, where the table holds the device's own MAC and not a router's.
[[nodiscard]] bool isOnLink(const NetworkFacts& network, const QString& ip);

/// The table's MAC for the address, as `usableMacKey` gives it; none when it has none, or the address is no IPv4 one.
[[nodiscard]] std::optional<QString> macAt(const NetworkFacts& network, const QString& ip);

}
