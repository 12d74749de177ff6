#include "ui/widgets/model/StatusLook.h"

#include "core/Compose.h"
#include "queues/QueueStop.h"

#include <array>

namespace corvane {

namespace {

/// What CUPS shows for a queue disabled without a reason, as the desktop's printer settings and `cupsdisable` do.
constexpr char pausedByHand[] = "Paused";

struct Stopper {
    const char* reason;
    const char* word;
    const char* why;
    const char* resumes; // Empty: the user resumes it.
};

/// Corvane resumes the queues that it stops itself; any other stop is the user's to end.
constexpr std::array stoppers{
    Stopper{pausedByHand, "Paused", "Someone or a program paused this queue in CUPS, which keeps its jobs meanwhile.",
            ""},
    Stopper{QueueStop::firmwareUpload, "Paused", "Corvane paused this queue while its printer takes new firmware.",
            "Corvane resumes it once the printer runs its new firmware."},
    Stopper{QueueStop::awaitingPrinter, "Stopped",
            "Corvane stopped this queue: another printer answers at the address that it leads to.",
            "Corvane resumes it once its own printer answers there again."},
    Stopper{QueueStop::noReason, "Stopped", "CUPS stopped this queue and gave no reason.", ""},
    Stopper{"", "Stopped", "CUPS stopped this queue and gave no reason.", ""},
};

QString resumeByHand(const QString& queue) {
    return compose("Resume it in the system's printer settings, or with: cupsenable {}. A job that CUPS kept prints "
                   "again from its start: check its labels first.",
                   queue);
}

}

StatusLook statusLook(const InstalledPrinter& printer) {
    if (!printer.stopReason || printer.status != PrinterConnectionStatus::offline)
        return {toString(printer.status), toneOf(printer.status), symbolOf(printer.status), {}};

    const QString& reason = *printer.stopReason;
    const auto known = std::ranges::find_if(stoppers, [&](const Stopper& stopper) { return reason == stopper.reason; });
    // Such as an error policy's stop, whose reason is the backend's last message, or a stop with a reason of the
    // user's own: CUPS does not say which.
    const Stopper other{"", "Stopped", "", ""};
    const Stopper& stopper = known == stoppers.end() ? other : *known;
    const QString why = *stopper.why ? QString(stopper.why)
                                     : compose("This queue is stopped: {}{}", reason, reason.endsWith(u'.') ? "" : ".");
    return {.word = stopper.word,
            .tone = Tone::orange,
            .symbol = "pause.circle.fill",
            .detail = why + ' ' + (*stopper.resumes ? QString(stopper.resumes) : resumeByHand(printer.name))};
}

}
