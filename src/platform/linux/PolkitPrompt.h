/// The administrator prompt of the desktop's polkit agent.
#pragma once

#include "platform/AdministratorPrompt.h"

namespace corvane {

class PolkitPrompt final : public AdministratorPrompt {
public:
    explicit PolkitPrompt(ProcessRunner& tools) : m_tools(tools) {}

    ProcessResult run(const QString& program, const QStringList& arguments) override;
    QString toolName() const override { return "pkexec"; }

private:
    ProcessRunner& m_tools;
};

}
