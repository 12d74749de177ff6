#include "platform/macos/LaunchdAgents.h"

#include "core/Compose.h"
#include "platform/ToolText.h"

namespace corvane {

namespace {

constexpr char plistPattern[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>Label</key><string>{}</string>
    <key>ProgramArguments</key>
    <array>
        <string>{}</string>
        <string>{}</string>
    </array>
    <key>EnvironmentVariables</key>
    <dict>
        <key>{}</key><string>{}</string>
    </dict>
    <key>RunAtLoad</key><true/>
    <key>KeepAlive</key><true/>
    <key>ProcessType</key><string>Background</string>
</dict>
</plist>)";

}

LaunchdAgents::LaunchdAgents(ProcessRunner& tools, QString home, uint userID)
    : m_tools(tools), m_home(std::move(home)), m_domain(compose("gui/{}", userID)) {}

ProcessResult LaunchdAgents::launchctl(const QStringList& arguments) {
    return m_tools.run({.program = "/bin/launchctl", .arguments = arguments});
}

QString LaunchdAgents::definitionPath(const QString& label) {
    return compose("{}/Library/LaunchAgents/{}.plist", m_home, label);
}

QByteArray LaunchdAgents::definitionText(const AgentDefinition& definition) {
    return compose(plistPattern, definition.label, definition.program.toHtmlEscaped(), definition.argument,
                   definition.buildVariable, definition.build.toHtmlEscaped())
        .toUtf8();
}

AgentStatus LaunchdAgents::status(const QString& label) {
    const ProcessResult answer = launchctl({"print", m_domain + u'/' + label});
    const auto value = [&](const QString& name) { return ToolText::firstValueAfter(answer.text(), name + " = "); };
    return {.manager = "launchctl",
            .startError = answer.startError,
            .exitCode = answer.exitCode,
            .state = value("state"),
            .pid = value("pid"),
            .lastExit = value("last exit code")};
}

int LaunchdAgents::load(const QString& label) {
    return launchctl({"bootstrap", m_domain, definitionPath(label)}).exitCode;
}

void LaunchdAgents::unload(const QString& label) {
    launchctl({"bootout", m_domain + u'/' + label});
}

}
