/// What the Live Diagnostics window says about a session. Pure.
#pragma once

#include "support/RemoteTroubleshootingState.h"
#include "ui/widgets/model/Tone.h"

namespace corvane {

struct SessionTexts {
    QString pill;
    Tone pillTone = Tone::gray;
    QString statusHelpText; // Under the code.
    QString transcriptDisplayText;
};

[[nodiscard]] SessionTexts textsOf(const SupportSession& session, const QString& transcript);

}
