/// The user's service manager: it keeps a background process running, by a definition that lies in a file.
/// Every operation blocks, bounded: call them on a worker.
#pragma once

#include "core/Time.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace corvane {

namespace AgentLabel {

inline constexpr char printEngine[] = "com.velmora.printengine";
inline constexpr char bluetooth[] = "com.velmora.bleagent";

}

struct AgentDefinition {
    QString label;
    QString program;
    QString argument;
    // An environment variable that nothing reads: it makes the definitions of two builds differ.
    QString buildVariable;
    QString build;
};

struct AgentStatus {
    QString manager;    // The name of the tool that was asked.
    QString startError; // Not empty when it could not be.
    int exitCode = 0;   // Zero for an agent that is loaded.
    std::optional<QString> state;
    std::optional<QString> pid;
    std::optional<QString> lastExit;

    [[nodiscard]] bool isLoaded() const { return startError.isEmpty() && exitCode == 0; }

    /// For support: "state running pid 812", "not loaded (launchctl exit 113)".
    [[nodiscard]] QString describe() const;
};

class BackgroundAgents {
public:
    /// How long an agent that is told to end may take before it is killed. The engine uses it to finish a job.
    static constexpr Duration terminationGrace = 15s;

    virtual ~BackgroundAgents() = default;

    [[nodiscard]] virtual QString definitionPath(const QString& label) = 0;
    [[nodiscard]] virtual QByteArray definitionText(const AgentDefinition& definition) = 0;

    [[nodiscard]] virtual AgentStatus status(const QString& label) = 0;

    /// Starts the agent by its definition file. The manager's exit status; -1 when it could not be asked.
    virtual int load(const QString& label) = 0;

    /// Ends the agent and leaves its file.
    virtual void unload(const QString& label) = 0;
};

}
