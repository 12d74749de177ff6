/*
 * Picks the pill, its tone, the help text and the transcript text from a session's state. The
 * choice narrows step by step: first whether there is a code, then the code's status, and for an
 * active code textsOfConfirmed goes by the stream. Nothing is kept between calls, so the caller
 * asks again when the session or the transcript changes.
 */
#include "ui/support/model/SessionTexts.h"

#include "core/Compose.h"

namespace corvane {

namespace {

constexpr char stopped[] = "Sharing has stopped. Nothing is being sent to support.";
constexpr char connecting[] = "Connecting to support…";

SessionTexts textsOfConfirmed(const SupportSession& session, const QString& transcript) {
    // Refused has to be tested first: the next check takes every stream that has not started for
    // one that is still connecting.
    if (session.stream == SupportSession::Stream::refused) {
        return {"Not connected", Tone::red,
                "The connection could not be made. Click 'Stop Sharing' above, then start again.", transcript};
    }
    if (session.stream != SupportSession::Stream::started)
        return {"Connecting…", Tone::orange, connecting, connecting};
    // The agent's name is read only when there is one: "Ann" gives "Connected to support — Ann.",
    // and no name gives "Connected to support."
    return {"Connected", Tone::green,
            compose("Connected to support{}. They can see how your app is working, and may ask to run a printer test. "
                    "Click 'Stop Sharing' above whenever you're done.",
                    session.supportAgent ? " — " + *session.supportAgent : QString()),
            "── Connected ──\nActivity below is being shared with support in real time.\n\n" + transcript};
}

}

SessionTexts textsOf(const SupportSession& session, const QString& transcript) {
    // Without a code the status is not looked at, so a value left in it cannot show.
    if (!session.currentCode)
        return {"Off", Tone::gray, {}, "Tick both boxes above and click Start Live Diagnostics to begin."};

    switch (session.currentStatus) {
    case AccessCodeStatus::pending:
        return {"Waiting for support", Tone::orange,
                "Share this code with the agent (over the phone or in your chat). The connection turns on once they "
                "confirm it on their end.",
                "Waiting for support to confirm the code on their end…"};
    case AccessCodeStatus::active: return textsOfConfirmed(session, transcript);
    case AccessCodeStatus::ended:
        return {"Ended", Tone::gray,
                "Sharing has stopped. Tick both boxes again if you'd like to start a new connection.", stopped};
    case AccessCodeStatus::expired:
        return {"Timed out", Tone::gray,
                "This code timed out before support could pick it up. Tick both boxes to start a new one.", stopped};
    // Leaves the switch for the "Not found" texts below, as would a value that no case names.
    case AccessCodeStatus::unknown: break;
    }
    return {"Not found", Tone::gray, "We couldn't find this code on our end. Tick both boxes to start a new one.",
            stopped};
}

}
