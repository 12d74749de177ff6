/*
 * Compares the definition file on disk with the text that the running build calls for, and
 * rewrites and reloads an agent only where the two differ. Both installers go through install()
 * with one of the Agent constants. buildMarker() puts the version and the executable's
 * modification time into that text, so a rebuilt application no longer matches the file and its
 * agents are replaced.
 */
#include "services/AgentInstallers.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "core/Version.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

struct Agent {
    const char* label;
    const char* argument;
    const char* buildVariable;
    const char* logModule;
};

constexpr Agent printEngine{AgentLabel::printEngine, "--print-engine", "VEL_ENGINE_BUILD", "PrintEngine"};
constexpr Agent bluetooth{AgentLabel::bluetooth, "--ble-agent", "VEL_AGENT_BUILD", "BLEAgent"};

void install(BackgroundAgents& agents, const Agent& agent, const QString& executable) {
    const SystemWords& words = SystemWords::here();
    const QString path = agents.definitionPath(agent.label);
    const QByteArray wanted = agents.definitionText({.label = agent.label,
                                                     .program = executable,
                                                     .argument = agent.argument,
                                                     .buildVariable = agent.buildVariable,
                                                     .build = buildMarker(executable)});
    const bool isCurrent = Files::read(path) == wanted;
    // Asked before anything is written. It decides whether a current definition still needs
    // loading, and whether a replaced one has to be unloaded first.
    const bool isLoaded = agents.status(agent.label).isLoaded();

    if (isCurrent) {
        if (!isLoaded)
            Logger::info(agent.logModule, compose("Loaded existing {}; {}", words.backgroundAgent,
                                                  words.agentStarted(agents.load(agent.label))));
        return;
    }

    // An earlier definition that cannot be replaced is still better than no agent.
    if (!Files::writeAtomically(path, wanted))
        Logger::warn(agent.logModule, "Could not write " + path);
    // An agent loaded from the earlier definition is unloaded first, so that load() starts from
    // the file as it now stands.
    if (isLoaded)
        agents.unload(agent.label);
    const int status = agents.load(agent.label);
    Logger::info(agent.logModule,
                 compose("Installed {} ({}); {}", words.backgroundAgent, executable, words.agentStarted(status)));
}

}

QString buildMarker(const QString& executable) {
    // Without a readable modification time the marker falls back on the clock's epoch, and then
    // differs only between versions.
    const WallTime modified = Files::modificationTime(executable).value_or(WallTime());
    return compose("{}-{}", applicationVersion(), wholeSeconds(modified.time_since_epoch()));
}

void PrintEngineAgentInstaller::ensureInstalled(BackgroundAgents& agents, const QString& executable) {
    // An empty path is passed over in silence here; the Bluetooth installer logs a warning for it.
    if (!executable.isEmpty())
        install(agents, printEngine, executable);
}

void BLEAgentInstaller::ensureInstalled(BackgroundAgents& agents, const QString& executable) {
    if (executable.isEmpty())
        return Logger::warn(bluetooth.logModule,
                            compose("No executablePath — cannot install {}.", SystemWords::here().backgroundAgent));
    install(agents, bluetooth, executable);
}

}
