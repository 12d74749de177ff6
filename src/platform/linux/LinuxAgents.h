/// Background agents under the user's systemd manager if there is one, and under supervisors of our own if not.
#pragma once

#include "core/Paths.h"
#include "platform/linux/SupervisedAgents.h"
#include "platform/linux/SystemdAgents.h"

#include <mutex>

namespace corvane {

class LinuxAgents final : public BackgroundAgents {
public:
    LinuxAgents(ProcessRunner& tools, const Paths& paths)
        : m_systemd(tools), m_supervised(tools, paths.supportFile("agents")) {}

    QString definitionPath(const QString& label) override { return manager().definitionPath(label); }
    QByteArray definitionText(const AgentDefinition& agent) override { return manager().definitionText(agent); }
    AgentStatus status(const QString& label) override { return manager().status(label); }
    int load(const QString& label) override;
    void unload(const QString& label) override { manager().unload(label); }

private:
    /// Chosen at the first use, because asking takes a tool.
    [[nodiscard]] BackgroundAgents& manager();

    SystemdAgents m_systemd;
    SupervisedAgents m_supervised;
    std::once_flag m_choice;
    bool m_hasSystemd = false;
};

}
