/// Asks one network printer, and no other, whether it answers discovery: what tells a frozen printer from a sound one.
/// The link state asks it before it lets another computer's word about a freeze keep a job out. The seam between
/// that question and the network; usable from any thread, and it blocks.
#pragma once

#include "core/Clock.h"

#include <QString>

namespace corvane {

class DiscoveryEcho {
public:
    virtual ~DiscoveryEcho() = default;

    /// Sends the discovery probe to `ip` alone and waits up to `window` for its reply. False for what is not an
    /// IPv4 address, and when the probe cannot be sent.
    [[nodiscard]] virtual bool answers(const QString& ip, Duration window) = 0;
};

class SystemDiscoveryEcho final : public DiscoveryEcho {
public:
    explicit SystemDiscoveryEcho(const Clock& clock) : m_clock(clock) {}

    [[nodiscard]] bool answers(const QString& ip, Duration window) override;

private:
    const Clock& m_clock;
};

}
