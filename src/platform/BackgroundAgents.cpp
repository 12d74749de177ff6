/*
 * Puts a service manager's answer into one line for support; a failed start hides the exit code,
 * and either hides the state.
 */
#include "platform/BackgroundAgents.h"

#include "core/Compose.h"

namespace corvane {

QString AgentStatus::describe() const {
    if (!startError.isEmpty())
        return compose("{} failed: {}", manager, startError);
    if (exitCode != 0)
        return compose("not loaded ({} exit {})", manager, exitCode);

    QString text = "state " + state.value_or("?");
    if (pid)
        text += " pid " + *pid;
    if (lastExit)
        text += ", last exit " + *lastExit;
    return text;
}

}
