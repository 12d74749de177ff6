#include "queues/QueueClaimRule.h"

#include "core/Text.h"

namespace corvane::QueueClaimRule {

Ruling verdict(const Evidence& evidence, const QString& serial) {
    if (!evidence.isMakersQueue)
        return {};
    // A serial in the URI is the one thing that no change of address can make untrue.
    if (evidence.namedSerial) {
        if (serialsMatch(*evidence.namedSerial, serial))
            return {Verdict::thisPrinters};
        return {Verdict::anotherPrinters, evidence.namedSerial};
    }
    if (evidence.claimant && (!evidence.claimedByThisPrinter || evidence.occupant))
        return {Verdict::anotherPrinters, evidence.claimant};
    // The printer's own queue may lead to an address that another printer holds now: it is to be re-pointed, not
    // given away.
    if (evidence.claimedByThisPrinter)
        return {Verdict::thisPrinters};
    if (evidence.occupant)
        return {Verdict::anotherPrinters, evidence.occupant};
    return {Verdict::thisPrinters};
}

}
