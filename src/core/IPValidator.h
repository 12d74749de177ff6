/// Checks a static address before it is written to a printer, which a wrong one would put out of reach. Pure.
#pragma once

#include "core/Time.h"

#include <QStringList>

#include <optional>

namespace corvane {

/// A printer's network settings as they were last read back.
struct PrinterNetSnapshot {
    QString liveIP;
    bool dhcpEnabled = false;
    QString storedStaticIP;
    QString storedGateway;
    QString storedMask;
    WallTime capturedAt;

    bool operator==(const PrinterNetSnapshot&) const = default;
};

struct StaticIPValidation {
    enum class Kind { warning, hardError, ok };

    Kind kind = Kind::ok;
    QStringList messages; // Whole sentences for the user.
};

struct StaticIPCommit {
    QString ip;
    QString mask;
    QString gateway;
    std::optional<PrinterNetSnapshot> snapshot;

    // This computer's own network; empty when unknown.
    QString macSideMask;
    QString macSideGateway;
    QStringList macIPs;
    /// What the messages call it, as the platform names it: "computer".
    QString computer = "computer";
};

[[nodiscard]] StaticIPValidation validateStaticIPCommit(const StaticIPCommit& commit);

}
