#include "engine/LanIdentityRule.h"

namespace corvane::LanIdentityRule {

Verdict verdict(const Evidence& evidence) {
    // Beyond the link the table holds the router's MAC, never the printer's.
    const std::optional<QString> neighbour = evidence.isOnLink ? evidence.neighbourMAC : std::nullopt;
    // Either of the printer's own will do: which of its interfaces has which address is the registry's guess.
    if (neighbour && !evidence.expectedMAC.isEmpty())
        return evidence.printerMACs.contains(*neighbour) ? Verdict::send : Verdict::wrongDevice;
    if (evidence.proof && holds(*evidence.proof, evidence.ip, neighbour, evidence.now))
        return Verdict::send;
    return Verdict::proveSerial;
}

bool holds(const Proof& proof, const QString& ip, const std::optional<QString>& neighbourMAC, SteadyTime now) {
    const Duration age = now - proof.provedAt;
    return proof.ip == ip && proof.mac == neighbourMAC.value_or(QString()) && age >= Duration::zero() &&
           age < proofLifetime;
}

}
