/// Background agents for a user who has no service manager: each is kept running by a detached `AgentSupervisor`.
/// Nothing starts them at login; the application does, the next time it is opened.
#pragma once

#include "platform/BackgroundAgents.h"

namespace corvane {

class ProcessRunner;

class SupervisedAgents final : public BackgroundAgents {
public:
    SupervisedAgents(ProcessRunner& tools, QString folder) : m_tools(tools), m_folder(std::move(folder)) {}

    QString definitionPath(const QString& label) override;
    QByteArray definitionText(const AgentDefinition& definition) override;
    AgentStatus status(const QString& label) override;
    int load(const QString& label) override;
    void unload(const QString& label) override;

private:
    ProcessRunner& m_tools;
    const QString m_folder;
};

}
