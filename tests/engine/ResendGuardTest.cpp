#include "engine/ResendGuard.h"

#include "kit/Sandbox.h"
#include "kit/TestClocks.h"

namespace corvane::test {

namespace {

using Key = ResendGuard::Key;

const Key broken{.peer = "10.77.0.2",
                 .printer = "7731R00001E/lan",
                 .jobName = "12 - Parcel",
                 .user = "packer",
                 .uuid = "urn:uuid:7a1c0f9e-2b3d-4e5f-8a9b-0c1d2e3f4a5b"};

}

TEST(ResendGuard, RefusesTheSameCupsJobForTenMinutesAfterItBrokeOff) {
    ManualClock clock;
    ResendGuard guard(clock);
    EXPECT_FALSE(guard.isResend(broken));

    guard.rememberBrokenOff(broken);
    // Each part of the key tells another job: a new print has a new number, and numbers repeat across computers
    // (also two behind one address), their schedulers and our printers.
    const auto with = [](QString Key::*part, const QString& value) {
        Key key = broken;
        key.*part = value;
        return key;
    };
    const Key others[] = {
        with(&Key::peer, "10.77.0.3"),
        with(&Key::peer, "127.0.0.1"),
        with(&Key::printer, "7731R00001E/usb"),
        with(&Key::jobName, "13 - Parcel"),
        with(&Key::jobName, "12 - Parcel (2)"),
        with(&Key::user, "office"),
        with(&Key::uuid, "urn:uuid:0d4e6a2c-9f1b-4c3d-a5e7-b8f9c0d1e2f3"),
    };
    for (const Key& other : others)
        EXPECT_FALSE(guard.isResend(other))
            << other.peer.toStdString() << ' ' << other.printer.toStdString() << ' ' << other.jobName.toStdString();

    clock.sleepFor(ResendGuard::memory - 1s);
    EXPECT_TRUE(guard.isResend(broken));
    EXPECT_TRUE(guard.isResend(broken)); // Asking does not use it up: CUPS may send it again several times.
    clock.sleepFor(1s);
    EXPECT_FALSE(guard.isResend(broken));

    // It breaks off again, printed anew after that time.
    guard.rememberBrokenOff(broken);
    clock.sleepFor(ResendGuard::memory / 2);
    EXPECT_TRUE(guard.isResend(broken));
}

TEST(ResendGuard, ForgetsTheOldestBeyondItsCapacity) {
    ManualClock clock;
    ResendGuard guard(clock);
    const auto job = [](std::size_t number) {
        return Key{.peer = "10.77.0.2", .printer = "7731R00001E/lan", .jobName = QString::number(number) + " - a"};
    };
    for (std::size_t number = 0; number < ResendGuard::capacity; ++number)
        guard.rememberBrokenOff(job(number));
    guard.rememberBrokenOff(job(0)); // Broken off again: now the newest.
    guard.rememberBrokenOff(job(ResendGuard::capacity));

    EXPECT_TRUE(guard.isResend(job(0)));
    EXPECT_FALSE(guard.isResend(job(1)));
    for (std::size_t number = 2; number <= ResendGuard::capacity; ++number)
        ASSERT_TRUE(guard.isResend(job(number))) << number;
}

}
