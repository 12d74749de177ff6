/// Background agents for a user who has no service manager: each is kept running by a detached `AgentSupervisor`.
/// Nothing starts them at login; the application does, the next time it is opened.
#pragma once

#include "platform/BackgroundAgents.h"

namespace corvane {

class SupervisedAgents final : public BackgroundAgents {
public:
    explicit SupervisedAgents(QString folder) : m_folder(std::move(folder)) {}

    QString definitionPath(const QString& label) override;
    QByteArray definitionText(const AgentDefinition& definition) override;
    AgentStatus status(const QString& label) override;
    int load(const QString& label) override;
    void unload(const QString& label) override;

private:
    const QString m_folder;
};

}
