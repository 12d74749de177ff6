#include "platform/linux/SupervisedAgents.h"

#include "core/Clock.h"
#include "core/ProcessRunner.h"
#include "platform/linux/AgentSupervisor.h"

#include <csignal>

namespace corvane {

namespace {

constexpr Duration timeout = BackgroundAgents::terminationGrace + 5s;

template <typename Condition>
bool waitUntil(Condition condition) {
    SystemClock clock; // Processes live in real time, whatever clock the caller goes by.
    for (const Deadline deadline(clock, timeout); !deadline.hasPassed(); clock.sleepFor(20ms)) {
        if (condition())
            return true;
    }
    return false;
}

std::optional<QString> asText(std::optional<int> number) {
    return number ? std::optional(QString::number(*number)) : std::nullopt;
}

}

QString SupervisedAgents::definitionPath(const QString& label) {
    return m_folder + u'/' + label + ".json";
}

QByteArray SupervisedAgents::definitionText(const AgentDefinition& definition) {
    return AgentSupervisor::encode(definition);
}

AgentStatus SupervisedAgents::status(const QString& label) {
    const QString path = definitionPath(label);
    if (!AgentSupervisor::supervisorOf(path))
        return {.manager = "supervisor", .exitCode = 1};
    const AgentSupervisor::State state = AgentSupervisor::readState(path);
    return {.manager = "supervisor",
            .state = state.pid ? "running" : "not running",
            .pid = asText(state.pid),
            .lastExit = asText(state.lastExit)};
}

int SupervisedAgents::load(const QString& label) {
    const QString path = definitionPath(label);
    const auto definition = AgentSupervisor::readDefinition(path);
    if (!definition)
        return 1;

    // The supervisor leaves for a session of its own and its first process ends once it holds its lock, so the start
    // is an ordinary tool run: a child that never got to its program ends in SIGKILL instead of holding us for ever.
    const ProcessResult started = m_tools.run({.program = definition->program,
                                               .arguments = {AgentSupervisor::argument, path},
                                               .timeout = timeout,
                                               .discardsErrorOutput = true,
                                               .isCorvanes = true});
    if (started.end == ProcessResult::End::failedToStart)
        return -1;
    if (started.end == ProcessResult::End::exited && started.exitCode != 0)
        return 1;
    // Also after a time-out: a slow supervisor may still take its lock.
    return waitUntil([&] { return AgentSupervisor::supervisorOf(path).has_value(); }) ? 0 : 1;
}

void SupervisedAgents::unload(const QString& label) {
    const QString path = definitionPath(label);
    const auto supervisor = AgentSupervisor::supervisorOf(path);
    if (!supervisor)
        return;
    for (const int number : {SIGTERM, SIGKILL}) {
        ::kill(*supervisor, number);
        if (waitUntil([&] { return AgentSupervisor::supervisorOf(path) != supervisor; }))
            return;
    }
}

}
