#include "queues/QueueStop.h"

#include "core/Text.h"
#include "link/FirmwareHold.h"

#include <utility>

namespace corvane::QueueStop {

States parse(const QString& lpstatP) {
    States states;
    QString queue;
    bool isMessageNext = false;
    for (const QString& line : nonEmptyLines(lpstatP)) {
        // "printer <name> disabled since <date> -", and the state message, indented, on the next line.
        if (line.startsWith("printer ")) {
            // "printer <name> now printing <job>.  enabled since <date>" while a job is under way.
            queue = line.section(u' ', 1, 1);
            const QString state = line.section(u' ', 2);
            states[queue].isStopped = state.startsWith("disabled");
            if (state.startsWith("now printing "))
                states[queue].job = state.section(u' ', 2, 2).chopped(1);
            isMessageNext = true;
        } else if (std::exchange(isMessageNext, false) && !queue.isEmpty() && line.front().isSpace()) {
            const QString message = line.trimmed();
            // `-l` goes on with labelled lines, which are no message.
            if (!message.startsWith("Form mounted:") && !message.startsWith("Description:"))
                states[queue].message = message;
        }
    }
    return states;
}

QStringList notAccepting(const QString& lpstatA) {
    QStringList names;
    // "<name> accepting requests since <date>", or "<name> not accepting requests since <date> -" and the reason,
    // indented, on the next line.
    for (const QString& line : nonEmptyLines(lpstatA)) {
        if (!line.front().isSpace() && line.section(u' ', 1, 3) == "not accepting requests")
            names += line.section(u' ', 0, 0);
    }
    return names;
}

bool isStoppedFor(const State& state, const QString& reason) {
    return state.isStopped && !reason.isEmpty() && state.message == reason;
}

bool isStoppedByBackendOf(const State& state, const QString& jobMessage) {
    return isStoppedFor(state, jobMessage.trimmed().section(u'\n', 0, 0));
}

Job jobOf(const State& state, bool isEngineQueue) {
    if (state.job.isEmpty())
        return Job::none;
    // The backend shows the engine's answer, and between two tries a text of its own in the job's language: a caller
    // that looks more than once remembers which job it saw waiting.
    return isEngineQueue && state.message == FirmwareHold::jobsWait ? Job::waitsAtHold : Job::mayBeUnderWay;
}

}
