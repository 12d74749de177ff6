#include "link/FirmwareHold.h"

#include "kit/Sandbox.h"

namespace corvane::test {
namespace {

using FirmwareHoldTest = SandboxTest;

TEST_F(FirmwareHoldTest, AHoldLastsWhileItIsRenewedAndEndsWhenLiftedOrLeft) {
    const FirmwareHold hold(paths, {.serial = "7731r00001e", .bluetoothMac = "dc:0d:30:00:00:01"});
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    ASSERT_TRUE(hold.renew(clock.now()));

    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E2", clock.now()));
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "", clock.now()));
    EXPECT_THAT(FirmwareHold::heldBluetooth(paths, clock.now()), ElementsAre("DC0D30000001"));

    clock.advance(FirmwareHold::lifetime - 1s);
    ASSERT_TRUE(hold.renew(clock.now()));
    clock.advance(FirmwareHold::lifetime - 1s);
    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now())) << "a renewal lengthens it";
    clock.advance(2s);
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now())) << "a dead uploader holds no longer";
    EXPECT_THAT(FirmwareHold::heldBluetooth(paths, clock.now()), IsEmpty());

    ASSERT_TRUE(hold.renew(clock.now()));
    hold.lift();
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
}

TEST_F(FirmwareHoldTest, AMarkFromBeforeTheClockWasSetBackOrThatDoesNotDecodeHoldsNothing) {
    const std::pair<Duration, bool> cases[] = {
        {-1s, false}, {0s, false}, {1s, true}, {FirmwareHold::lifetime, true}, {FirmwareHold::lifetime + 1h, false}};
    for (const auto& [remaining, isInForce] : cases)
        EXPECT_EQ(FirmwareHold::isInForce(clock.now() + remaining, clock.now()), isInForce) << remaining.count();

    writeFile(paths.locks + "/firmware-7731R00001E" + FirmwareHold::suffix, R"({"serial":"7731R00001E"})");
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    EXPECT_THAT(FirmwareHold::heldBluetooth(paths, clock.now()), IsEmpty());
}

}
}
