#include "link/PeerSequence.h"

#include <algorithm>

namespace corvane {

qint64 PeerSequence::mostStep(Duration sinceHeard) {
    // A peer that has been silent for years is forgotten long before; the clamp keeps the product in range.
    const qint64 milliseconds = std::clamp<qint64>(wholeMilliseconds(sinceHeard), 0, 1'000'000'000);
    return slack + milliseconds * mostPerSecond / 1000;
}

namespace {

/// Of `from` up to a higher `to`, in unsigned arithmetic, which neither overflows nor wraps into a small step.
quint64 stepOf(qint64 from, qint64 to) {
    return quint64(to) - quint64(from);
}

}

bool PeerSequence::admit(qint64 sequence, Duration sinceHeard) {
    const quint64 mostRise = quint64(mostStep(sinceHeard));
    if (sequence > mark) {
        if (stepOf(mark, sequence) > mostRise)
            return false;
        // A run below the mark goes on: a forger that hears the peer would otherwise end each one with a rise.
        mark = sequence;
        return true;
    }
    // A repeat, a late copy, or the peer itself under a mark that a forger raised.
    if (lastBelow && sequence > *lastBelow && stepOf(*lastBelow, sequence) <= mostRise)
        ++run;
    else
        run = 1;
    lastBelow = sequence;
    if (run < recoveryRun)
        return false;
    mark = sequence;
    lastBelow.reset();
    run = 0;
    return true;
}

}
