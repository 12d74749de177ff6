/*
 * Answers from the system's network facts whether an address is on a local subnet and which MAC it
 * has; text that is no IPv4 address gives false or nothing.
 */
#include "link/NeighbourTable.h"

#include "core/IPv4Address.h"
#include "core/Mac.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane::NeighbourTable {

bool isOnLink(const NetworkFacts& network, const QString& ip) {
    const auto address = IPv4Address::parse(ip);
    return address && std::ranges::any_of(network.activeInterfaces(), [&](const NetworkInterface& interface) {
               return address->sharesSubnet(interface.address, interface.mask);
           });
}

std::optional<QString> macAt(const NetworkFacts& network, const QString& ip) {
    const auto address = IPv4Address::parse(ip);
    const auto mac = address ? network.arpMAC(*address) : std::nullopt;
    // A MAC whose key is empty counts as none.
    return mac ? unlessEmpty(usableMacKey(*mac)) : std::nullopt;
}

}
