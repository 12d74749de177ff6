/// The Mac's administrator prompt, by way of `osascript`.
#pragma once

#include "platform/AdministratorPrompt.h"

namespace corvane {

class AppleScriptPrompt final : public AdministratorPrompt {
public:
    explicit AppleScriptPrompt(ProcessRunner& tools) : m_tools(tools) {}

    ProcessResult run(const QString& program, const QStringList& arguments) override;
    QString toolName() const override { return "osascript"; }

private:
    ProcessRunner& m_tools;
};

}
