#include "system/engine/EngineHostTest.h"
#include "system/engine/LanNeighbour.h"

#include <thread>

namespace corvane::test {

namespace {

using Type = LANMessage::Type;

/// Another computer really prints: it holds its claim, renews it every second, and keeps a session with label data
/// open at the printer all the while, so that the printer says that it is at work. A forger that writes that
/// computer's name and address into its datagrams can make the claim go unheard; the printer still tells.
class PrinterAtWorkTest : public EngineHostTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queue})); }

    /// Runs `forgery` with the honest computer's held claim, as it overhears it, while that computer prints for 14 s,
    /// and prints from this computer meanwhile: the local label comes out after the honest one, never into its turn.
    void printWhileAnHonestComputerPrints(
        const std::function<void(const LANMessage& held, const std::stop_token& stop)>& forgery) {
        const Host other("host-b", honestAddress);
        const auto honest = other.start({"link-probe", ip, "print", "14"});
        const auto held = forger.overhear(honestAddress, true);
        ASSERT_TRUE(held);
        ASSERT_TRUE(eventually([&] { return printer.received().contains("BAR"); }));
        std::jthread forging;
        if (forgery)
            forging = std::jthread([&, held = *held](const std::stop_token& stop) { forgery(held, stop); });

        const ipp_status_t status = IppRequest(IPP_OP_PRINT_JOB, queue).document(pdf).send().status();
        forging = {};
        EXPECT_THAT(honest->wait(), Succeeded());
        EXPECT_EQ(status, IPP_STATUS_OK); // Its wait is shorter than a job's 20 s for its turn.
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == 2; }));
        EXPECT_FALSE(printer.exchangesOverlapped()); // On the old code the local job went in beside the honest one.
    }

    /// In the honest computer's name, from its address.
    void forgeAsHonest(LANMessage message, const LANMessage& held) {
        message.sender = held.sender;
        message.ip = message.type == Type::hello ? QString() : ip;
        forger.forge(message, honestAddress);
    }

    const QString ip = "10.77.0.2";
    const QString honestAddress = "10.77.0.101";
    const QString queue = "7731R00001E/lan";
    sim::NetworkPrinter printer{ip};
    LanNeighbour forger{"10.77.0.50"};
};

constexpr qint64 farBelow = -(1LL << 62);

TEST_F(PrinterAtWorkTest, AnHonestComputerThatPrintsIsWaitedFor) {
    printWhileAnHonestComputerPrints({});
}

/// They take the place of the holder's own run of three rising numbers and lower its mark, so that every renewal of
/// the holder is "far ahead" of it.
TEST_F(PrinterAtWorkTest, ThreeNumbersFarBelowSendNoJobIntoTheHoldersTurn) {
    printWhileAnHonestComputerPrints([&](const LANMessage& held, const std::stop_token&) {
        for (qint64 number = farBelow; number < farBelow + 3; ++number)
            forgeAsHonest({.type = Type::hello, .sequence = number}, held);
    });
}

/// A release numbered within what the holder could have counted; then a datagram far below its mark every 50 ms, each
/// of which breaks the run of the holder's own numbers that would put the mark back.
TEST_F(PrinterAtWorkTest, AReleaseThenNumbersFarBelowSendNoJobIntoTheHoldersTurn) {
    printWhileAnHonestComputerPrints([&](const LANMessage& held, const std::stop_token& stop) {
        forgeAsHonest({.type = Type::release, .sequence = held.sequence + 1, .isHeld = true}, held);
        for (qint64 number = farBelow; !stop.stop_requested(); ++number) {
            forgeAsHonest({.type = Type::hello, .sequence = number}, held);
            std::this_thread::sleep_for(50ms);
        }
    });
}

/// A word that the printer is frozen keeps this computer from asking it at the door; a printer that is not asked has
/// not said that it is free.
TEST_F(PrinterAtWorkTest, AWordThatThePrinterIsFrozenSendsNoJobIntoTheHoldersTurn) {
    printWhileAnHonestComputerPrints([&](const LANMessage& held, const std::stop_token&) {
        forger.say({.type = Type::frozen, .ip = ip, .name = "Label printer"}, "forger");
        for (qint64 number = farBelow; number < farBelow + 3; ++number)
            forgeAsHonest({.type = Type::hello, .sequence = number}, held);
    });
}

TEST_F(PrinterAtWorkTest, AReleaseAfterEveryRenewalSendsNoJobIntoTheHoldersTurn) {
    printWhileAnHonestComputerPrints([&](const LANMessage& held, const std::stop_token& stop) {
        for (std::optional<LANMessage> renewal = held; !stop.stop_requested();) {
            if (renewal)
                forgeAsHonest({.type = Type::release, .sequence = renewal->sequence + 1, .isHeld = true}, held);
            renewal = forger.overhear(honestAddress, true, 500ms);
        }
    });
}

}

}
