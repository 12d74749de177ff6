/*
 * Reduces the installed queues to one for each printer, comparing every queue with those already
 * chosen.
 */
#include "printer/RestartTargets.h"

#include <algorithm>

namespace corvane {

namespace {

bool isUSB(const InstalledPrinter& printer) {
    return printer.connectionType == "USB";
}

/// Without serial numbers, only the address can tell that two queues are one printer's.
bool isSamePrinter(const InstalledPrinter& first, const InstalledPrinter& second) {
    if (first.serialNumber != second.serialNumber)
        return false;
    // The serials are equal here, but may both be empty; then a shared, non-empty IP address is
    // required, and two queues with neither stay separate.
    return !first.serialNumber.isEmpty() || (!first.ipAddress.isEmpty() && first.ipAddress == second.ipAddress);
}

}

QList<InstalledPrinter> restartTargets(const QList<InstalledPrinter>& installed) {
    QList<InstalledPrinter> targets;
    for (const InstalledPrinter& printer : installed) {
        const auto known = std::find_if(targets.begin(), targets.end(),
                                        [&](const InstalledPrinter& target) { return isSamePrinter(target, printer); });
        // A USB queue replaces another kind in place, so the order of printers holds: network A,
        // B, USB A gives USB A, B. Between two of the same kind the first stays.
        if (known == targets.end())
            targets.append(printer);
        else if (isUSB(printer) && !isUSB(*known))
            *known = printer;
    }
    return targets;
}

}
