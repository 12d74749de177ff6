#include "engine/ResendGuard.h"

#include "kit/Sandbox.h"
#include "kit/TestClocks.h"

namespace corvane::test {

namespace {

using Key = ResendGuard::Key;

const Key broken{.peer = "10.77.0.2", .printer = "7731R00001E/lan", .jobName = "12 - Parcel"};

}

TEST(ResendGuard, RefusesTheSameCupsJobForTenMinutesAfterItBrokeOff) {
    ManualClock clock;
    ResendGuard guard(clock);
    EXPECT_FALSE(guard.isResend(broken));

    guard.rememberBrokenOff(broken);
    // Each part of the key tells another job: a new print has a new number, and numbers repeat across computers,
    // their schedulers and our printers.
    const Key others[] = {
        {.peer = "10.77.0.3", .printer = broken.printer, .jobName = broken.jobName},
        {.peer = "127.0.0.1", .printer = broken.printer, .jobName = broken.jobName},
        {.peer = broken.peer, .printer = "7731R00001E/usb", .jobName = broken.jobName},
        {.peer = broken.peer, .printer = broken.printer, .jobName = "13 - Parcel"},
        {.peer = broken.peer, .printer = broken.printer, .jobName = "12 - Parcel (2)"},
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
