/// The process that keeps one agent running for a user who has no service manager: the executable itself, started
/// with `argument` and the path of a definition. docs/protocols.md describes its files.
#pragma once

#include "platform/BackgroundAgents.h"

#include <sys/types.h>

namespace corvane::AgentSupervisor {

inline constexpr char argument[] = "--supervise-agent";

[[nodiscard]] QByteArray encode(const AgentDefinition& definition);
[[nodiscard]] std::optional<AgentDefinition> readDefinition(const QString& definitionPath);

/// The process that supervises this definition now.
[[nodiscard]] std::optional<pid_t> supervisorOf(const QString& definitionPath);

/// What the supervisor last wrote about its agent.
struct State {
    std::optional<int> pid;
    std::optional<int> lastExit;
};

[[nodiscard]] State readState(const QString& definitionPath);

/// The whole life of the process; call it before any thread is started. Returns its exit status: at once when the
/// definition has a supervisor already, otherwise once it has been told to end and has ended its agent.
[[nodiscard]] int run(const QString& definitionPath);

}
