/// Tells support in one line what state the print engine is in, from three independent probes: its port, its health
/// file and the service manager. Every probe degrades to words. Blocks: for workers, on any thread.
#pragma once

#include "core/Runtime.h"

#include <QString>

#include <optional>

namespace corvane {

class BackgroundAgents;
class EngineServing;

class EngineHealth {
public:
    EngineHealth(Runtime runtime, const EngineServing& engine, BackgroundAgents& agents)
        : m_runtime(runtime), m_engine(engine), m_agents(agents) {}

    [[nodiscard]] QString summary() const;

    /// Logs the summary and, after it, the engine's latest lines, which a live session would otherwise not see.
    void logForSupport(const QString& reason) const;

    /// The folder in which the engine says that it cannot keep its records of jobs, or empty.
    [[nodiscard]] QString unsavedRecordsFolder() const;

    /// How long ago the engine wrote its health file.
    [[nodiscard]] std::optional<Duration> healthFileAge() const;

private:
    [[nodiscard]] QString describePort() const;
    [[nodiscard]] QString describeHealthFile() const;

    const Runtime m_runtime;
    const EngineServing& m_engine;
    BackgroundAgents& m_agents;
};

}
