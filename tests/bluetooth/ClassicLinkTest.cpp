/*
 * Checks sending over Bluetooth Classic: the order of sends, replies and repeats, the wording of
 * failures, the release of idle connections and the pause after a factory reset. A fake printer
 * keeps the bytes it received and counts its connections, and the test's clock stands in for
 * waiting. What the user is told depends on whether a whole label may already have reached the
 * printer.
 */
#include "bluetooth/fakes/OfflineBluetooth.h"
#include "kit/Sandbox.h"
#include "link/CrossProcessLock.h"

namespace corvane::test {

namespace {

constexpr char mac[] = "00:11:22:33:44:55";
constexpr char otherMac[] = "00:11:22:33:44:66";

class ClassicLink : public SandboxTest {
protected:
    Outcome send(const QByteArray& data, const char* to = mac) {
        return await(clock, link.sendBluetoothData({.btMac = to, .modelHint = "7731M", .data = data}));
    }
    // Each attempt adds one "?" to what the printer received, so the tests count attempts by its
    // length.
    Outcome ask(bool mayResend = true) {
        return await(clock, link.sendBluetoothData({.btMac = mac, .data = "?", .read = true, .mayResend = mayResend}));
    }

    OfflineBluetooth bluetooth{runtime()};
    BluetoothClassicLink& link = bluetooth.services.classicLink;
    // Tests add a second printer while they hold this reference, so adding one must not move the
    // devices already there.
    FakeClassicDevice& printer = bluetooth.classic.addPrinter(mac);
};

}

TEST_F(ClassicLink, SendsTakeTurnsInOrderOverOneConnection) {
    const QByteArray large(2500, 'a');
    auto first = link.sendBluetoothData({.btMac = mac, .data = large});
    // The same printer in another spelling: it has to share the first send's queue and connection.
    auto second = link.sendBluetoothData({.btMac = "00-11-22-33-44-55", .data = "b"});

    // Only the third send is awaited; as they take turns, its end means that the other two are
    // through.
    EXPECT_EQ(send("c"), Outcome::success("Command sent over Bluetooth."));
    EXPECT_EQ(printer.received, large + "bc");
    EXPECT_EQ(printer.connections, 1);
}

TEST_F(ClassicLink, StaleInputAndPaddingAreNoReply) {
    printer.staleInput = "left over";
    // The first reply is nothing but padding and counts as none, so the question is asked again.
    // Its length is given because the zero byte would otherwise end the string.
    printer.replies = {QByteArray("\xFF\0\xFE", 3), "\xFFSpeed: 4"};
    EXPECT_EQ(ask(), Outcome::success("Speed: 4"));
    EXPECT_EQ(printer.connections, 2) << "a second attempt goes over a new connection";

    printer.replies.clear();
    printer.received.clear();
    EXPECT_EQ(ask(), Outcome::success("Command sent (no response)."));
    // Three attempts without an answer, and still a success: the command itself went out.
    EXPECT_EQ(printer.received, "???");

    // What may print goes once, answered or not.
    printer.received.clear();
    printer.replies = {QByteArray("\xFF", 1), "Speed: 4"};
    EXPECT_EQ(ask(false), Outcome::success("Command sent (no response)."));
    EXPECT_EQ(printer.received, "?");
}

TEST_F(ClassicLink, WhatDidNotArriveWholeIsAFailure) {
    configuration.pairingPIN = "4711";
    EXPECT_THAT(send("label", otherMac).text, HasText("No paired Bluetooth serial device found for 7731M. Pair the "
                                                      "printer in your desktop's Bluetooth settings (PIN 4711)"));
    {
        // Held only to the end of this block, so that the later sends get the printer's lock.
        const auto otherProcess = CrossProcessLock::acquire(runtime(), "bt-001122334455", 0s);
        EXPECT_THAT(send("label").text, HasText("in use by another Velmora process"));
    }
    printer.isInRange = false;
    EXPECT_THAT(send("label").text, HasText("(the link timed out)"));
    EXPECT_EQ(printer.received, "");

    const Outcome unreachable = Outcome::failure("Couldn't reach the printer over Bluetooth (00:11:22:33:44:55). Make "
                                                 "sure it's powered on and in Bluetooth range, then try again.");
    const Outcome checkTheLabel = Outcome::failure(
        "The Bluetooth link broke while this job was being sent (Bluetooth Classic: the printer did not take all of "
        "it) — check whether the label came out before you print again.");
    printer.isInRange = true;
    printer.drains = false;
    EXPECT_EQ(send("label"), checkTheLabel) << "all of it is on its way";
    EXPECT_FALSE(printer.isConnected);
    printer.drains = true;
    // `received` grows through the whole test, so the room is counted from its present size. Two
    // of the five bytes of "label" fit: no label can have come out, and the user may simply try
    // again.
    printer.roomForBytes = printer.received.size() + 2;
    EXPECT_EQ(send("label"), unreachable);
    // Ten bytes hold "^XA^XZ", the line end and "^X": one complete label, which may have been
    // printed although the job broke off.
    printer.roomForBytes = printer.received.size() + 10;
    EXPECT_EQ(send("^XA^XZ\r\n^XA^FDb"), checkTheLabel) << "the first label is whole";

    EXPECT_THAT(logText("printer-io.log"), HasText("write stopped at 2/5 bytes"));
    EXPECT_THAT(logText("printer-io.log"), Not(HasText("PIN 4711")));
}

TEST_F(ClassicLink, EachPrinterIsReleasedFiveSecondsAfterItsOwnLastSend) {
    const FakeClassicDevice& other = bluetooth.classic.addPrinter(otherMac);
    send("1");
    clock.advance(3s);
    send("2");
    send("3", otherMac); // Takes 1.2 s.

    // Counted from the end of send 2, the other printer's send ends at 1.2 s. The checks therefore
    // fall at 4.2, 5.2 and 6.2 s: the first printer is due at 5 s, the other at 6.2 s.
    clock.advance(3s);
    EXPECT_TRUE(printer.isConnected);
    clock.advance(1s);
    EXPECT_FALSE(printer.isConnected);
    EXPECT_TRUE(other.isConnected);
    clock.advance(1s);
    EXPECT_FALSE(other.isConnected);
}

TEST_F(ClassicLink, AFactoryResetByAnyRoadHoldsTheNextSendBack) {
    link.noteIfFactoryReset("INITIALPRINTER\r\n");
    clock.advance(3s);
    // 3 s of the 12 s pause are over, so 9 are left. This send carries the command too, though not
    // at its start, and so begins a new pause, which the next send waits out in full.
    send("x INITIALPRINTER");
    EXPECT_THAT(logText("printer-io.log"), HasText("holding 9.0s"));

    const SteadyTime start = clock.steadyNow();
    send("SPEED 4");
    EXPECT_EQ(clock.steadyNow() - start, 12s);
}

}
