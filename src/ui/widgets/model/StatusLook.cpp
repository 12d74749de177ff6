#include "ui/widgets/model/StatusLook.h"

#include "core/Compose.h"
#include "queues/CupsTools.h"
#include "queues/QueueStop.h"

#include <array>

namespace corvane {

namespace {

/// What CUPS shows for a queue disabled without a reason, as the desktop's printer settings and `cupsdisable` do.
constexpr char pausedByHand[] = "Paused";

/// How CUPS begins the reason when a queue's error policy stops it on a job whose backend failed; it goes on to
/// point at its log file by name.
constexpr char stoppedByErrorPolicy[] = "Printer stopped due to backend errors";

struct Stopper {
    const char* reason;
    bool isStart; // The reason begins so, and CUPS may add to it.
    const char* word;
    const char* why;
    const char* resumes; // Empty: the user resumes it.
};

/// Corvane resumes the queues that it stops itself; any other stop is the user's to end.
constexpr std::array stoppers{
    Stopper{pausedByHand, false, "Paused",
            "Someone or a program paused this queue in CUPS, which keeps its jobs meanwhile.", ""},
    Stopper{QueueStop::firmwareUpload, false, "Paused",
            "Corvane paused this queue while its printer takes new firmware.",
            "Corvane resumes it once the printer runs its new firmware."},
    Stopper{QueueStop::awaitingPrinter, false, "Stopped",
            "Corvane stopped this queue: another printer answers at the address that it leads to.",
            "Corvane resumes it once its own printer answers there again."},
    Stopper{QueueStop::awaitingEngine, false, "Paused",
            "Corvane holds this new queue's jobs until its print engine serves the printer, so that they print through "
            "the engine.",
            "Corvane moves the queue onto the engine and resumes it then. When the engine has not taken it over "
            "within two minutes, Corvane resumes it anyway, and it sends its jobs straight to the printer, as it does "
            "when resumed by hand (<resume>)."},
    Stopper{stoppedByErrorPolicy, true, "Stopped",
            "CUPS stopped this queue because a job could not be sent to the printer: the queue's error policy stops "
            "it then, and keeps the job. CUPS's log, /var/log/cups/error_log, says why the job failed.",
            ""},
    Stopper{QueueStop::noReason, false, "Stopped", "CUPS stopped this queue and gave no reason.", ""},
    Stopper{"", false, "Stopped", "CUPS stopped this queue and gave no reason.", ""},
};

QString resumeByHand(const QString& queue) {
    return compose("Resume it in the system's printer settings, or with: {}. A job that CUPS kept prints again from "
                   "its start: check its labels first.",
                   resumeCommand(queue));
}

}

StatusLook statusLook(const InstalledPrinter& printer) {
    if (!printer.stopReason || printer.status != PrinterConnectionStatus::offline)
        return {toString(printer.status), toneOf(printer.status), symbolOf(printer.status), {}};

    const QString& reason = *printer.stopReason;
    const auto known = std::ranges::find_if(stoppers, [&](const Stopper& stopper) {
        return stopper.isStart ? reason.startsWith(stopper.reason) : reason == stopper.reason;
    });
    // Such as the backend's last message when CUPS stopped the queue on a job, or a stop with a reason of the user's
    // own: CUPS does not say which.
    const Stopper other{"", false, "Stopped", "", ""};
    const Stopper& stopper = known == stoppers.end() ? other : *known;
    const QString why = *stopper.why ? QString(stopper.why)
                                     : compose("This queue is stopped: {}{}", reason, reason.endsWith(u'.') ? "" : ".");
    return {.word = stopper.word,
            .tone = Tone::orange,
            .symbol = "pause.circle.fill",
            .detail = why + ' ' +
                      (*stopper.resumes ? QString(stopper.resumes).replace("<resume>", resumeCommand(printer.name))
                                        : resumeByHand(printer.name))};
}

}
