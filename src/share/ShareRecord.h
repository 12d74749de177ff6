/// One advertised IPP service as the share consumer has seen it, and what its TXT record says. All of it comes from
/// the network. A plain value.
#pragma once

#include "core/Time.h"
#include "link/EngineURI.h"
#include "platform/Bonjour.h"

#include <QString>

#include <optional>
#include <set>

namespace corvane {

struct ShareRecord {
    struct HostPort {
        QString host; // In lower case.
        int port = EngineURI::port;

        bool operator==(const HostPort&) const = default;
    };

    QString instance;
    TxtRecord txt;
    std::optional<QString> resolvedIP; // This and `answering` are found anew by each pass.
    bool answering = false;
    WallTime lastSeen;

    /// From an "rp" of exactly the form "ipp/print/<serial>/<transport>".
    [[nodiscard]] std::optional<EngineURI> target() const;
    /// The `shareKey` of the target.
    [[nodiscard]] std::optional<QString> key() const;

    /// Where the sharing engine listens.
    [[nodiscard]] std::optional<HostPort> hostPort() const;
    /// The host of `hostPort`, or empty.
    [[nodiscard]] QString host() const { return hostPort().value_or(HostPort{}).host; }
    /// What the sharing computer calls itself, in lower case.
    [[nodiscard]] QString velHost() const { return txt.value("vel_host", host()).toLower(); }

    /// The device URI of a queue for this share.
    [[nodiscard]] std::optional<QString> uri() const;

    /// In upper case.
    [[nodiscard]] QString uuid() const;
    /// The relay's version; 0 when there is none.
    [[nodiscard]] int api() const;
    [[nodiscard]] std::optional<double> since() const;
    [[nodiscard]] QString velIP() const { return txt.value("vel_ip"); }
    [[nodiscard]] QString velMAC() const { return txt.value("vel_mac"); }
    /// The ids of the controls that the sharing computer allows.
    [[nodiscard]] std::set<QString> allowed() const;
};

}
