/*
 * Tests how an agent that was never loaded describes its status: with launchctl's exit code.
 */
#include "kit/Sandbox.h"
#include "platform/fakes/FakePlatform.h"

namespace corvane::test {

TEST(AgentStatus, Describes) {
    FakePlatform platform;
    EXPECT_EQ(platform.facilities().agents.status("a").describe(), "not loaded (launchctl exit 113)");
}

}
