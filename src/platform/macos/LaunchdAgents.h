/// Background agents as launch agents in the user's login domain.
#pragma once

#include "core/ProcessRunner.h"
#include "platform/BackgroundAgents.h"

namespace corvane {

class LaunchdAgents final : public BackgroundAgents {
public:
    LaunchdAgents(ProcessRunner& tools, QString home, uint userID);

    QString definitionPath(const QString& label) override;
    QByteArray definitionText(const AgentDefinition& definition) override;
    AgentStatus status(const QString& label) override;
    int load(const QString& label) override;
    void unload(const QString& label) override;

private:
    ProcessResult launchctl(const QStringList& arguments);

    ProcessRunner& m_tools;
    const QString m_home;
    const QString m_domain;
};

}
