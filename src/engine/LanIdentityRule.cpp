#include "engine/LanIdentityRule.h"

#include "core/Text.h"

namespace corvane::LanIdentityRule {

Verdict verdict(const Evidence& evidence) {
    // Beyond the link the table holds the router's MAC, never the printer's.
    const std::optional<QString> neighbour = evidence.isOnLink ? evidence.neighbourMAC : std::nullopt;
    // Either of the printer's own will do: which of its interfaces has which address is the registry's guess.
    if (neighbour && !evidence.expectedMAC.isEmpty())
        return evidence.printerMACs.contains(*neighbour) ? Verdict::send : Verdict::wrongDevice;
    if (evidence.proof && holds(*evidence.proof, evidence, neighbour))
        return Verdict::send;
    return Verdict::proveSerial;
}

bool holds(const Proof& proof, const Evidence& evidence, const std::optional<QString>& neighbourMAC) {
    const Duration age = evidence.now - proof.provedAt;
    return serialsMatch(proof.serial, evidence.serial) && proof.ip == evidence.ip &&
           proof.mac == neighbourMAC.value_or(QString()) && age >= Duration::zero() && age < proofLifetime;
}

}
