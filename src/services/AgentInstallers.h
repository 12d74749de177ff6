/// Keeps the two background agents installed and on the running build. The windowed application calls each once at
/// its start, on a worker: they block while the service manager is asked.
#pragma once

#include "platform/BackgroundAgents.h"

namespace corvane {

/// "<version>-<modification time>": it differs for a rebuilt executable, even of the same version.
[[nodiscard]] QString buildMarker(const QString& executable);

namespace PrintEngineAgentInstaller {

/// `executable` is the application's own: `QCoreApplication::applicationFilePath()`.
void ensureInstalled(BackgroundAgents& agents, const QString& executable);

}

namespace BLEAgentInstaller {

void ensureInstalled(BackgroundAgents& agents, const QString& executable);

}

}
