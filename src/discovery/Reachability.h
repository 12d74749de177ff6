/// Whether it is worth giving a printer at some address a queue.
#pragma once

#include "core/IPv4Address.h"
#include "link/TCP9100.h"

namespace corvane {

/// A printer that is busy with someone else counts as reachable, and a frozen one does not; neither gets a
/// connection. Blocks.
[[nodiscard]] inline bool isReachable(TCP9100& tcp, const QString& ip) {
    if (!IPv4Address::parse(ip))
        return false;
    const TCP9100::Probe probe = tcp.probePrinter(ip, 1500ms);
    return probe == TCP9100::Probe::listening || probe == TCP9100::Probe::inUse;
}

}
