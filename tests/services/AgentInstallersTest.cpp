#include "services/AgentInstallers.h"

#include "core/Version.h"
#include "kit/Sandbox.h"
#include "platform/macos/LaunchdAgents.h"

namespace corvane::test {

namespace {

class AgentInstallers : public SandboxTest {
protected:
    AgentInstallers() {
        writeFile(executable, "");
        setModificationTime(executable, fromUnixSeconds(1'700'000'000.9));
    }

    QStringList install(bool isLoaded) {
        tools.forgetRequests();
        tools.on("launchctl print", "", isLoaded ? 0 : 113);
        PrintEngineAgentInstaller::ensureInstalled(agents, executable);
        return tools.commandLines();
    }

    const QString executable = file("R&D <1>/corvane");
    const QString plist = file("home/Library/LaunchAgents/com.velmora.printengine.plist");
    const QString print = "launchctl print gui/501/com.velmora.printengine";
    const QString bootout = "launchctl bootout gui/501/com.velmora.printengine";
    const QString bootstrap = "launchctl bootstrap gui/501 " + plist;
    LaunchdAgents agents{tools, file("home"), 501};
};

TEST_F(AgentInstallers, RestartsTheAgentOnlyForANewBuild) {
    EXPECT_THAT(install(false), ElementsAre(print, bootstrap));
    EXPECT_THAT(install(true), ElementsAre(print));

    tools.on("launchctl bootstrap", "", 5);
    EXPECT_THAT(install(false), ElementsAre(print, bootstrap));

    setModificationTime(executable, fromUnixSeconds(1'700'000'001));
    EXPECT_THAT(install(true), ElementsAre(print, bootout, bootstrap));
    EXPECT_THAT(readFile(plist), HasText("-1700000001<"));

    const QString installed = "Installed user service (" + executable + "); ";
    EXPECT_THAT(log.messages(), ElementsAre(installed + "started it",
                                            "Loaded existing user service; starting it failed with exit status 5",
                                            installed + "starting it failed with exit status 5"));
}

TEST_F(AgentInstallers, WritesThePropertyListWithThePathEscaped) {
    BLEAgentInstaller::ensureInstalled(agents, executable);

    const QString text = readFile(file("home/Library/LaunchAgents/com.velmora.bleagent.plist"));
    EXPECT_EQ(text.count(u'\n'), 18);
    EXPECT_TRUE(text.endsWith("</dict>\n</plist>"));
    EXPECT_THAT(text, HasText("/R&amp;D &lt;1&gt;/corvane</string>\n        <string>--ble-agent</string>\n"));
    EXPECT_THAT(text, HasText("<key>VEL_AGENT_BUILD</key><string>" + applicationVersion() + "-1700000000</string>"));
    EXPECT_EQ(log.lines().at(0).module, "BLEAgent");
}

TEST_F(AgentInstallers, DoNothingWithoutAnExecutable) {
    PrintEngineAgentInstaller::ensureInstalled(agents, {});
    BLEAgentInstaller::ensureInstalled(agents, {});

    EXPECT_THAT(tools.commandLines(), IsEmpty());
    EXPECT_THAT(log.messages(), ElementsAre("No executablePath — cannot install user service."));
    EXPECT_EQ(buildMarker(file("missing")), applicationVersion() + "-0");
}

}

}
