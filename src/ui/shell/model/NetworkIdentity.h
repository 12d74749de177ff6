/// This computer's place on its network, as the status bar shows it.
#pragma once

#include "core/Clock.h"
#include "platform/Platform.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

namespace MacNetworkIdentity {

/// What is not available is empty.
struct Info {
    QString ip;
    QString router;
    QString name; // The Wi-Fi network's, or on a cable the router's.

    bool operator==(const Info&) const = default;
};

/// Blocks, bounded: it may run tools and ask the resolver.
[[nodiscard]] Info current(const NetworkFacts& network, const WiFiCredentialHelper& wifi);

[[nodiscard]] QString text(const Info& info);

}

/// Keeps the identity fresh, reading it on a worker. Main thread only.
class NetworkIdentityModel : public ViewModel {
public:
    NetworkIdentityModel(Clock& clock, Platform platform) : m_platform(platform), m_timer(clock) {}

    /// Reads now, and every 15 seconds from now on.
    void start();

    [[nodiscard]] const MacNetworkIdentity::Info& info() const { return m_info; }

private:
    QCoro::Task<> refresh();

    const Platform m_platform;
    Timer m_timer;
    MacNetworkIdentity::Info m_info;
};

}
