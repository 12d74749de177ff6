/// Background agents as units of the user's systemd manager, which also starts them at every login.
#pragma once

#include "core/ProcessRunner.h"
#include "platform/BackgroundAgents.h"

namespace corvane {

class SystemdAgents final : public BackgroundAgents {
public:
    explicit SystemdAgents(ProcessRunner& tools) : m_tools(tools) {}

    /// Whether this user has a manager. Containers, and some remote logins, have none.
    [[nodiscard]] bool isAvailable();

    QString definitionPath(const QString& label) override;
    QByteArray definitionText(const AgentDefinition& definition) override;
    AgentStatus status(const QString& label) override;
    int load(const QString& label) override;
    void unload(const QString& label) override;

private:
    ProcessResult systemctl(const QStringList& arguments);

    ProcessRunner& m_tools;
};

}
