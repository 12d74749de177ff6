#include "queues/QueueStop.h"

#include "core/Text.h"

#include <utility>

namespace corvane::QueueStop {

States parse(const QString& lpstatP) {
    States states;
    QString queue;
    bool isMessageNext = false;
    for (const QString& line : nonEmptyLines(lpstatP)) {
        // "printer <name> disabled since <date> -", and the state message, indented, on the next line.
        if (line.startsWith("printer ")) {
            queue = line.section(u' ', 1, 1);
            states[queue].isStopped = line.section(u' ', 2).startsWith("disabled");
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

bool isStoppedFor(const State& state, const QString& reason) {
    return state.isStopped && !reason.isEmpty() && state.message == reason;
}

}
