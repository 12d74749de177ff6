/*
 * Checks the marks by which a firmware upload keeps a printer to itself across processes. renew
 * writes or lengthens the mark under the hold's owner, lift ends it, and the static queries find
 * it by serial, address or Bluetooth. A mark lapses one FirmwareHold::lifetime after its last
 * renewal, so an uploader that dies does not block the printer for good.
 */
#include "link/FirmwareHold.h"

#include "kit/Sandbox.h"

namespace corvane::test {
namespace {

using FirmwareHoldTest = SandboxTest;

TEST_F(FirmwareHoldTest, AHoldLastsWhileItIsRenewedAndEndsWhenLiftedOrLeft) {
    const FirmwareHold hold(paths, {.serial = "7731r00001e", .bluetoothMac = "dc:0d:30:00:00:01"});
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);

    // Serials are compared without regard to case, but whole: one more character is another
    // printer, and an empty serial matches none.
    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E2", clock.now()));
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "", clock.now()));
    EXPECT_THAT(FirmwareHold::heldBluetooth(paths, clock.now()), ElementsAre("DC0D30000001"));

    // With a lifetime L, the second renewal comes at L - 1 s and lasts until 2L - 1 s. The checks
    // fall at 2L - 2 s, still held, and at 2L, expired.
    clock.advance(FirmwareHold::lifetime - 1s);
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    clock.advance(FirmwareHold::lifetime - 1s);
    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now())) << "a renewal lengthens it";
    clock.advance(2s);
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now())) << "a dead uploader holds no longer";
    EXPECT_THAT(FirmwareHold::heldBluetooth(paths, clock.now()), IsEmpty());

    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    hold.lift();
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
}

TEST_F(FirmwareHoldTest, AnotherUploadsHoldIsNeitherTakenNorLiftedWhileInForceButOnceExpiredItMayBe) {
    using enum FirmwareHold::Renewal;
    const FirmwareHold first(paths, {.serial = "7731R00001E", .ipAddress = "10.0.0.1"});
    const FirmwareHold second(paths, {.serial = "7731r00001e"}); // Another process's, or another window's.
    ASSERT_NE(first.owner(), second.owner());
    ASSERT_EQ(first.renew(clock.now()), held);
    // One identifier is enough to find the mark, and it was the first hold that gave the address.
    const FirmwareHold::Printer byAddress{.ipAddress = "10.0.0.1"};

    EXPECT_EQ(second.renew(clock.now()), heldByAnother);
    // Lifting a mark that belongs to another owner must leave it alone, or a refused upload would
    // free a printer in the middle of an update.
    second.lift();
    EXPECT_FALSE(FirmwareHold::isHeldByAnother(paths, byAddress, first.owner(), clock.now())) << "still the first's";
    EXPECT_TRUE(FirmwareHold::isHeldByAnother(paths, byAddress, second.owner(), clock.now()));
    EXPECT_TRUE(FirmwareHold::isHeldByAnother(paths, {.serial = "7731R00001E"}, "", clock.now()));
    EXPECT_FALSE(FirmwareHold::isHeldByAnother(paths, {.serial = "7731R00002E"}, "", clock.now()));

    clock.advance(FirmwareHold::lifetime); // The first has stopped renewing it.
    EXPECT_FALSE(FirmwareHold::isHeldByAnother(paths, byAddress, "", clock.now()));
    ASSERT_EQ(second.renew(clock.now()), held);
    EXPECT_EQ(first.renew(clock.now()), heldByAnother) << "renewing takes back no printer";
    // The roles are now reversed: the mark is the second's, so the first's late lift must not
    // remove it.
    first.lift();
    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    EXPECT_TRUE(FirmwareHold::isHeldByAnother(paths, {.serial = "7731R00001E"}, first.owner(), clock.now()));
    second.lift();
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
}

TEST_F(FirmwareHoldTest, AMarkFromBeforeTheClockWasSetBackOrThatDoesNotDecodeHoldsNothing) {
    // The expiry has to lie ahead, but by no more than one lifetime. A renewal does not reach
    // further, so a later expiry was written under a clock that has since been set back.
    const std::pair<Duration, bool> cases[] = {
        {-1s, false}, {0s, false}, {1s, true}, {FirmwareHold::lifetime, true}, {FirmwareHold::lifetime + 1h, false}};
    for (const auto& [remaining, isInForce] : cases)
        EXPECT_EQ(FirmwareHold::isInForce(clock.now() + remaining, clock.now()), isInForce) << remaining.count();

    // This mark names its printer but has no expiry, so it cannot be judged and blocks nothing.
    writeFile(paths.locks + "/firmware-7731R00001E" + FirmwareHold::suffix, R"({"serial":"7731R00001E"})");
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, "7731R00001E", clock.now()));
    EXPECT_THAT(FirmwareHold::heldBluetooth(paths, clock.now()), IsEmpty());
}

}
}
