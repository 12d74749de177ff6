#include "core/Compose.h"
#include "core/Json.h"
#include "link/TCP9100.h"
#include "system/engine/EngineHostTest.h"
#include "system/engine/LanNeighbour.h"

#include <condition_variable>
#include <iostream>
#include <thread>

namespace corvane::test {

namespace {

using Type = LANMessage::Type;

class LanPeersTest : public EngineHostTest {
protected:
    explicit LanPeersTest(Listing listing = Listing::withMACs) : m_listing(listing) {}

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queue}, m_listing)); }

    [[nodiscard]] QJsonValue frozenMark() const {
        return Json::readFile(paths.supportFile("printer-link-state.json"))["frozen"][ip];
    }

    /// The answer, and how long it took.
    std::pair<ipp_status_t, Duration> print() const {
        const SteadyTime start = clock.steadyNow();
        const ipp_status_t status = IppRequest(IPP_OP_PRINT_JOB, queue).document(pdf).send().status();
        return {status, clock.steadyNow() - start};
    }

    /// An honest computer asks the printer a question that takes it 8 s to answer, and this one prints meanwhile,
    /// after `meanwhile`. Returns the printer's sessions that brought it work, the neighbour's first.
    QList<sim::SessionRecord> printBesideAnHonestNeighbour(const std::function<void()>& meanwhile = {}) {
        const Host other("host-b", honestAddress);
        printer.forget();
        printer.setFaults({.replyDelay = 8s}); // Longer than a claim lives, and than a turn that is not taken.
        const auto neighboursJob = other.start({"link-probe", ip, "1"});
        EXPECT_TRUE(eventually([&] { return printer.received().contains("ALLCONFIG"); }));
        printer.setFaults({});
        if (meanwhile)
            meanwhile();

        EXPECT_EQ(print().first, IPP_STATUS_OK);
        EXPECT_THAT(neighboursJob->wait(), Succeeded());
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
        EXPECT_FALSE(printer.exchangesOverlapped());
        QList<sim::SessionRecord> work = printer.exchanges();
        work.removeIf([](const sim::SessionRecord& record) { return !record.isWork(); });
        return work;
    }

    const Listing m_listing;
    const QString ip = "10.77.0.2";
    const QString honestAddress = "10.77.0.101";
    const QString queue = "7731R00001E/lan";
    sim::NetworkPrinter printer{ip};
    LanNeighbour neighbour{"10.77.0.50"};
};

/// The registry knows no MAC of the printer, so the engine asks for its report before the first job.
class ProvingLanPeersTest : public LanPeersTest {
protected:
    ProvingLanPeersTest() : LanPeersTest(Listing::withoutMACs) {}

    Duration printBesideAForger(bool claimsFirstInLine);
};

TEST_F(LanPeersTest, OneForgedFreezeKeepsNoJobOut) {
    neighbour.say({.type = Type::frozen, .ip = ip, .name = "Dock"});
    ASSERT_TRUE(eventually([&] { return frozenMark()["byPeer"].toBool(); }));

    const auto [status, took] = print();
    EXPECT_EQ(status, IPP_STATUS_OK);
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    EXPECT_TRUE(frozenMark().isUndefined());
}

TEST_F(LanPeersTest, AClaimFloodKeepsALocalJobOutForOneTurnAtMost) {
    const struct {
        const char* way;
        std::function<LANMessage(qint64 round)> claim;
    } floods[] = {
        {"claims afresh every time, holding", [](qint64 round) { return LANMessage{.ticket = round, .isHeld = true}; }},
        {"waits first in line, never taking it", [](qint64) { return LANMessage{.ticket = 1}; }},
    };
    for (const auto& [way, claimOf] : floods) {
        SCOPED_TRACE(way);
        printer.forget();
        std::mutex mutex;
        std::condition_variable_any pace;
        const std::jthread flood([&](const std::stop_token& stop) {
            std::unique_lock lock(mutex);
            for (qint64 round = 1; round <= 30 && !stop.stop_requested(); ++round) {
                LANMessage claim = claimOf(round);
                claim.type = Type::claim;
                claim.ip = ip;
                claim.ttl = 5s;
                neighbour.say(claim);
                pace.wait_for(lock, stop, 2s, [] { return false; });
            }
        });

        const auto [status, took] = print();
        EXPECT_EQ(status, IPP_STATUS_OK);
        EXPECT_LT(took, 10s); // A claim lasts 5 s at most unless it is renewed, and a turn passes in 3.
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    }
}

TEST_F(LanPeersTest, AnHonestNeighbourIsWaitedForWhileItPrintsLong) {
    printBesideAnHonestNeighbour();
}

/// Longer than a held claim is believed once the printer says that it is idle: it says that it is at work.
TEST_F(LanPeersTest, AnHonestNeighbourIsWaitedForAsLongAsThePrinterSaysItIsAtWork) {
    const Host other("host-b", honestAddress);
    printer.setFaults({.endlessReply = true}); // Its question is answered for 26 s, as long as a reply is read.
    const auto neighboursJob = other.start({"link-probe", ip, "1"});
    ASSERT_TRUE(eventually([&] { return printer.received().contains("ALLCONFIG"); }));

    EXPECT_EQ(print().first, IPP_STATUS_ERROR_BUSY); // And CUPS would send it again.
    EXPECT_THAT(neighboursJob->wait().text(), HasText("capReached"));
    printer.setFaults({});
    EXPECT_EQ(print().first, IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    EXPECT_FALSE(printer.exchangesOverlapped());
}

TEST_F(LanPeersTest, AFloodOfForgedNeighboursHidesNoHonestClaim) {
    // More than the coordinator keeps, in bursts that the socket's buffer takes.
    for (int forged = 0; forged < 600; ++forged) {
        neighbour.say({.type = Type::hello}, QString::number(forged));
        if (forged % 50 == 49)
            std::this_thread::sleep_for(20ms);
    }
    printBesideAnHonestNeighbour();
}

/// Another computer writes the honest one's name and address into its datagrams: a release numbered far ahead, which
/// would silence it, and one numbered next, which the honest claim's renewal contradicts.
TEST_F(LanPeersTest, AForgedReleaseInAnHonestNeighboursNameAndAddressCostsItNoTurn) {
    printBesideAnHonestNeighbour([&] {
        const auto held = neighbour.overhear(honestAddress, true);
        ASSERT_TRUE(held);
        neighbour.forge(
            {.type = Type::release, .sender = held->sender, .sequence = 1LL << 62, .ip = ip, .isHeld = true},
            honestAddress);
    });
}

/// Any computer of the LAN claims the printer as held, and renews that every second, without ever connecting to it.
TEST_F(LanPeersTest, AForgedHeldClaimKeepsALocalJobOutOnlyUntilThePrinterSaysItIsIdle) {
    const std::jthread forger([&](const std::stop_token& stop) {
        std::mutex mutex;
        std::condition_variable_any pace;
        std::unique_lock lock(mutex);
        while (!stop.stop_requested()) {
            neighbour.say({.type = Type::claim, .ip = ip, .ttl = 10s, .ticket = 1, .isHeld = true});
            pace.wait_for(lock, stop, 1s, [] { return false; });
        }
    });
    std::this_thread::sleep_for(2s);
    for (int job = 1; job <= 2; ++job) {
        const auto [status, took] = print();
        EXPECT_EQ(status, IPP_STATUS_OK); // It was 0x0507, busy, after 20 s.
        EXPECT_LT(took, TCP9100::SendOptions().lockWait);
        std::cout << "A local job beside a forged held claim took " << wholeMilliseconds(took) << " ms\n"; // A figure.
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == job; }));
    }
}

/// 512 forged claim-holders from 64 addresses, renewed, fill the table before an honest computer that was not heard
/// before claims the printer.
TEST_F(LanPeersTest, AFloodOfClaimHoldersFromManyAddressesHidesNoNewcomersClaim) {
    std::atomic<bool> isFull = false;
    const std::jthread flood([&](const std::stop_token& stop) {
        for (qint64 round = 1; !stop.stop_requested(); ++round) {
            for (int forged = 0; forged < 512 && !stop.stop_requested(); ++forged) {
                neighbour.forge({.type = Type::claim,
                                 .sender = compose("forged-{}", forged),
                                 .sequence = round,
                                 .ip = compose("10.77.1.{}", forged % 200),
                                 .ttl = 10s,
                                 .ticket = 1,
                                 .isHeld = true},
                                compose("10.77.0.{}", 150 + forged % 64));
                std::this_thread::sleep_for(6ms); // Within the socket's buffer, and each renewed well within 10 s.
            }
            isFull = true;
        }
    });
    ASSERT_TRUE(eventually([&] { return isFull.load(); }));
    printBesideAnHonestNeighbour();
}

/// While an honest computer holds the printer, another sends claim-holders under made-up names, each one new, from
/// 145 addresses of the LAN and from the honest computer's own, fifty every tenth of a second: more than the
/// coordinator keeps, of all and of one address. The local job waits for the honest turn.
TEST_F(LanPeersTest, AFloodFromManyAddressesPushesOutNoHonestHeldClaim) {
    std::jthread flood;
    const QList<sim::SessionRecord> work = printBesideAnHonestNeighbour([&] {
        std::this_thread::sleep_for(3s); // Its renewals have proven the honest computer by then.
        flood = std::jthread([&](const std::stop_token& stop) {
            std::mutex mutex;
            std::condition_variable_any pace;
            std::unique_lock lock(mutex);
            for (int forged = 0; !stop.stop_requested();) {
                for (int inBurst = 0; inBurst < 50; ++inBurst, ++forged)
                    neighbour.forge({.type = Type::claim,
                                     .sender = compose("forged-{}", forged),
                                     .sequence = 1,
                                     .ip = compose("10.77.1.{}", forged % 200),
                                     .ttl = 10s,
                                     .ticket = 1,
                                     .isHeld = true},
                                    inBurst < 20 ? honestAddress : compose("10.77.0.{}", 110 + forged % 145));
                pace.wait_for(lock, stop, 100ms, [] { return false; });
            }
        });
    });
    ASSERT_EQ(work.size(), 2);
    EXPECT_THAT(work[0].received, HasText("ALLCONFIG")); // The honest computer's turn came first.
}

/// The engine's first job, which asks for the printer's report, while another computer says that it releases the
/// printer and that it broadcasts, twice a second, and perhaps claims the printer too without ever taking it.
Duration ProvingLanPeersTest::printBesideAForger(bool claimsFirstInLine) {
    const std::jthread forger([&](const std::stop_token& stop) {
        for (qint64 round = 1; !stop.stop_requested(); ++round) {
            neighbour.say({.type = Type::release, .ip = ip, .isHeld = true}, compose("releaser-{}", round));
            neighbour.say({.type = Type::discover, .ttl = 10s});
            if (claimsFirstInLine)
                neighbour.say({.type = Type::claim, .ip = ip, .ttl = 5s, .ticket = 1}, "waiter");
            std::this_thread::sleep_for(500ms);
        }
    });
    std::this_thread::sleep_for(1s);

    const auto [status, took] = print();
    EXPECT_EQ(status, IPP_STATUS_OK);
    std::cout << "The first job beside the forger took " << wholeMilliseconds(took) << " ms\n"; // A figure.
    EXPECT_EQ(printer.received().count("</ALLCONFIG>"), 1);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    return took;
}

TEST_F(ProvingLanPeersTest, ForgedReleasesAndDiscoveriesHoldTheReportQuestionAFewSecondsAtMost) {
    EXPECT_LT(printBesideAForger(false), 5s); // A broadcast's 3 s.
}

TEST_F(ProvingLanPeersTest, AForgedTurnAddsOneTurnAtMost) {
    EXPECT_LT(printBesideAForger(true), 8s); // And a turn's 3 s.
}

TEST_F(ProvingLanPeersTest, TheReportQuestionWaitsForAnHonestNeighboursAndItsCooldown) {
    const QList<sim::SessionRecord> sessions = printBesideAnHonestNeighbour();
    ASSERT_GE(sessions.size(), 2);
    ASSERT_TRUE(sessions[0].closedAt);
    EXPECT_THAT(sessions[1].received, HasText("ALLCONFIG"));
    EXPECT_GE(sessions[1].openedAt - *sessions[0].closedAt, 9s);
}

}

}
