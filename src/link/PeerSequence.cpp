#include "link/PeerSequence.h"

#include <algorithm>
#include <limits>

namespace corvane {

qint64 PeerSequence::mostStep(Duration sinceHeard) {
    // A peer that has been silent for years is forgotten long before; the clamp keeps the product in range.
    const qint64 milliseconds = std::clamp<qint64>(wholeMilliseconds(sinceHeard), 0, 1'000'000'000);
    return slack + milliseconds * mostPerSecond / 1000;
}

bool PeerSequence::admit(qint64 sequence, Duration sinceHeard) {
    if (sequence > mark) {
        // Unsigned, so that a number near the end of the range cannot wrap into a small step.
        if (quint64(sequence) - quint64(mark) > quint64(mostStep(sinceHeard)))
            return false;
        mark = sequence;
        lastBelow.reset();
        run = 0;
        return true;
    }
    // A repeat, a late copy, or the peer itself under a mark that a forger raised.
    if (lastBelow && sequence > *lastBelow && sequence - *lastBelow <= mostStep(sinceHeard))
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
