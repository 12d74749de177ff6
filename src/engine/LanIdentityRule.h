/// Decides whether the device that answers at a printer's network address may be sent that printer's jobs. An
/// address is handed on to another device as soon as a printer leaves it, and anything may listen on port 9100. Pure.
#pragma once

#include "core/Time.h"

#include <QStringList>

#include <optional>

namespace corvane::LanIdentityRule {

enum class Verdict { send, wrongDevice, proveSerial };

/// The printer's serial, read from its configuration report at an address.
struct Proof {
    QString serial; // The one that the report gave: a proof for one printer says nothing of another.
    QString ip;
    QString mac; // What the neighbour table gave for the address then, as `macKey` gives it; empty when nothing.
    SteadyTime provedAt;
};

/// The serial is asked for again after this long, also of a printer whose MAC has not changed: an address beyond
/// this computer's link has no MAC to watch, and a lease changes hands only after its printer has been away a while.
inline constexpr Duration proofLifetime = 5min;

struct Evidence {
    QString serial; // Of the printer that the job is for.
    QString ip;
    bool isOnLink = false;               // In the subnet of one of this computer's interfaces: the MAC is the device's.
    QString expectedMAC;                 // The registry's for the interface at that address; empty when unknown.
    QStringList printerMACs;             // Every one that the registry knows of the printer.
    std::optional<QString> neighbourMAC; // The neighbour table's for the address, now.
    std::optional<Proof> proof;          // The latest at that address.
    SteadyTime now;
};

[[nodiscard]] Verdict verdict(const Evidence& evidence);

/// Whether the proof still stands, for that printer, for what the neighbour table says now.
[[nodiscard]] bool holds(const Proof& proof, const Evidence& evidence, const std::optional<QString>& neighbourMAC);

}
