#include "platform/linux/SystemdAgents.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "platform/ToolText.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace corvane {

namespace {

constexpr int notRunningStatus = 3; // What `systemctl status` exits with.

// The manager does not share the session's environment, and an agent must find the application's files.
constexpr const char* folderVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "CORVANE_SHARED_DIR"};

// The unit outlives the package, and without the condition would be retried every two seconds for good.
constexpr char unitPattern[] = R"([Unit]
Description=Corvane agent {}
ConditionFileIsExecutable={}
StartLimitIntervalSec=0

[Service]
ExecStart={} {}
Environment={}
Restart=always
RestartSec=2
TimeoutStopSec={}

[Install]
WantedBy=default.target
)";

QString unitName(const QString& label) {
    return label + ".service";
}

/// As one word of a unit file.
QString quoted(const QString& text) {
    QString word;
    for (const QChar character : text) {
        if (character == u'%')
            word += "%%";
        else if (character < u' ' || character == u'"' || character == u'\\')
            word += "\\x" + hexDigits(character.unicode(), 2);
        else
            word += character;
    }
    return u'"' + word + u'"';
}

/// A condition takes its path as it stands, without quotes or escapes. One that cannot be written so is not checked.
QString conditionPath(QString path) {
    static const QRegularExpression unwritable(R"([\x00-\x1F\\]| $)");
    return path.contains(unwritable) ? QString() : path.replace(u'%', "%%");
}

}

ProcessResult SystemdAgents::systemctl(const QStringList& arguments) {
    ProcessRequest request{.program = "/usr/bin/systemctl", .arguments = QStringList("--user") + arguments};
    if (arguments.first() == "stop" || arguments.first() == "restart") // These wait for the agent to end.
        request.timeout += terminationGrace;
    return m_tools.run(request);
}

bool SystemdAgents::isAvailable() {
    const ProcessResult answer = systemctl({"show", "--property=Version"});
    // One that is slow is there all the same, and a second manager beside it would run every agent twice.
    return answer.succeeded() || answer.end == ProcessResult::End::timedOut;
}

QString SystemdAgents::definitionPath(const QString& label) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/systemd/user/" + unitName(label);
}

QByteArray SystemdAgents::definitionText(const AgentDefinition& definition) {
    QStringList environment{quoted(definition.buildVariable + u'=' + definition.build)};
    for (const char* variable : folderVariables) {
        if (!qEnvironmentVariableIsEmpty(variable))
            environment.append(quoted(compose("{}={}", variable, qEnvironmentVariable(variable))));
    }
    // The colon keeps a "$" in the command from being expanded.
    return compose(unitPattern, definition.label, conditionPath(definition.program), quoted(u':' + definition.program),
                   quoted(definition.argument), environment.join(u' '), wholeSeconds(terminationGrace))
        .toUtf8();
}

AgentStatus SystemdAgents::status(const QString& label) {
    const ProcessResult answer =
        systemctl({"show", "--property=ActiveState,SubState,MainPID,ExecMainCode,ExecMainStatus", unitName(label)});
    AgentStatus status{.manager = "systemctl", .startError = answer.startError, .exitCode = answer.exitCode};
    if (!answer.succeeded())
        return status;

    const auto property = [&](const QString& name) { return ToolText::firstValueAfter(answer.text(), name + u'='); };
    // It is "activating" between an end and the restart.
    if (property("ActiveState") != "active" && property("ActiveState") != "activating")
        status.exitCode = notRunningStatus;
    status.state = property("SubState");
    if (property("MainPID") != "0")
        status.pid = property("MainPID");
    if (property("ExecMainCode") != "0")
        status.lastExit = property("ExecMainStatus");
    return status;
}

int SystemdAgents::load(const QString& label) {
    systemctl({"daemon-reload"});
    // By its path, which also works when the manager looks for units in another folder.
    const int enabled = systemctl({"enable", definitionPath(label)}).exitCode;
    const int started = systemctl({"restart", unitName(label)}).exitCode;
    return started != 0 ? started : enabled;
}

void SystemdAgents::unload(const QString& label) {
    systemctl({"stop", unitName(label)});
}

}
