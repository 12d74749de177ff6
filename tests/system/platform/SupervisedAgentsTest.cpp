/*
 * Drives the Linux user services with live processes: a small shell script acts as the agent and
 * adds a line to ~/starts whenever it is run as one. One test takes that agent through install,
 * repeated install, crash, new build, loss of its supervisor and unload. The steps share the file,
 * so the counts given to start() run on from step to step.
 */
#include "core/Compose.h"
#include "core/Files.h"
#include "kit/HostTest.h"
#include "platform/linux/AgentSupervisor.h"
#include "platform/linux/LinuxAgents.h"
#include "services/AgentInstallers.h"

#include <QFile>

#include <unistd.h>

namespace corvane::test {

namespace {

class SupervisedAgentsTest : public HostTest {
protected:
    /// The real supervisor, with an agent that only notes its process id and its build.
    SupervisedAgentsTest() {
        // With --print-engine the script notes itself; other arguments go on to corvane. The last
        // exec keeps the process id, so the number noted stays that of the running agent.
        const QByteArray script = "#!/bin/sh\n"
                                  "[ \"$1\" = --print-engine ] || exec corvane \"$@\"\n"
                                  "echo $$ $VEL_ENGINE_BUILD >>~/starts\n"
                                  "exec sleep 600\n";
        EXPECT_TRUE(Files::writeAtomically(executable, script, 0755));
    }

    /// The process id of the agent, once it has started that many times.
    pid_t start(qsizetype count) {
        QStringList starts;
        EXPECT_TRUE(eventually([&] {
            starts = QString(Files::read(host.home() + "/starts").value_or("")).split(u'\n', Qt::SkipEmptyParts);
            return starts.size() >= count && status().pid == starts.last().section(u' ', 0, 0);
        }));
        // The wait is also content with more starts than asked for; this exact count fails on a
        // surplus one.
        EXPECT_EQ(starts.size(), count);
        EXPECT_EQ(starts.value(count - 1).section(u' ', 1), buildMarker(executable));
        return status().pid.value().toInt();
    }

    [[nodiscard]] AgentStatus status() { return agents.status(AgentLabel::printEngine); }
    [[nodiscard]] static bool ends(pid_t process) {
        // A killed process that is not reaped yet keeps its /proc entry, but with an empty command
        // line, so it counts as ended.
        return eventually([&] { return Files::read(compose("/proc/{}/cmdline", process)).value_or("").isEmpty(); });
    }

    // The blank, the quotes and the dollar sign would break any step that passes the path through
    // a shell unquoted.
    const QString executable = host.home() + "/my \"app\" $1/corvane";
    LinuxAgents agents{tools, paths};
};

TEST_F(SupervisedAgentsTest, KeepsExactlyOneAgentOfTheCurrentBuildRunning) {
    EXPECT_EQ(status().describe(), "not loaded (supervisor exit 1)");
    PrintEngineAgentInstaller::ensureInstalled(agents, executable);
    const pid_t first = start(1);
    const QString definition = agents.definitionPath(AgentLabel::printEngine);
    // Its first process has ended; the supervisor goes on in a session of its own and keeps no folder of ours busy.
    const pid_t supervisor = AgentSupervisor::supervisorOf(definition).value();
    EXPECT_EQ(::getsid(supervisor), supervisor);
    EXPECT_EQ(QFile::symLinkTarget(compose("/proc/{}/cwd", supervisor)), "/");

    PrintEngineAgentInstaller::ensureInstalled(agents, executable);
    EXPECT_THAT(host.run({"corvane", AgentSupervisor::argument, definition}), Succeeded());
    EXPECT_EQ(start(1), first);

    ::kill(first, SIGKILL);
    const pid_t second = start(2);
    // 137 is 128 + 9, the shell's notation for an end by SIGKILL.
    EXPECT_EQ(status().describe(), compose("state running pid {}, last exit 137", second));

    setModificationTime(executable, clock.now() + 1h);
    PrintEngineAgentInstaller::ensureInstalled(agents, executable);
    EXPECT_TRUE(ends(second));
    const pid_t third = start(3);

    ::kill(AgentSupervisor::supervisorOf(definition).value(), SIGKILL);
    // SIGKILL gives the supervisor no chance to clean up; an agent that outlived it would run
    // beside the one installed next.
    EXPECT_TRUE(ends(third));
    PrintEngineAgentInstaller::ensureInstalled(agents, executable);
    const pid_t fourth = start(4);
    EXPECT_EQ(log.messages().last(), "Loaded existing user service; started it");

    agents.unload(AgentLabel::printEngine);
    EXPECT_TRUE(ends(fourth));
    EXPECT_FALSE(status().isLoaded());
}

}

}
