/// Decides whether a queue may serve a printer that answered from the network, so that a label never goes out of a
/// printer that merely took over another's address or copied its MAC. Pure; any thread.
#pragma once

#include <QString>

#include <optional>

namespace corvane::QueueClaimRule {

enum class Verdict {
    thisPrinters,    // Reuse it.
    anotherPrinters, // The printer gets a queue of its own, and this one is left to its owner.
    notTheMakers,    // Someone else's queue, such as an old office printer's: neither reused nor touched.
};

struct Evidence {
    bool isMakersQueue = false;         // It carries one of the maker's identifiers, or prints through an engine.
    std::optional<QString> namedSerial; // The serial that its URI names, if any.
    bool claimedByThisPrinter = false;  // One of the printer's own registry entries names the queue.
    std::optional<QString> claimant;    // Another printer whose registry entry names the queue.
    // Another printer whose network entry sits at the queue's address with another MAC than the one that answered.
    std::optional<QString> occupant;
};

struct Ruling {
    Verdict verdict = Verdict::notTheMakers;
    std::optional<QString> owner; // The other printer, when known.

    bool operator==(const Ruling&) const = default;
};

/// `serial` is the printer's, as it proved it.
[[nodiscard]] Ruling verdict(const Evidence& evidence, const QString& serial);

}
