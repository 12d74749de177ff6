#include "core/Compose.h"
#include "core/Json.h"
#include "core/UniqueFd.h"
#include "link/DatagramChannel.h"
#include "link/LANMessage.h"
#include "system/engine/EngineHostTest.h"

#include <condition_variable>
#include <iostream>
#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>

namespace corvane::test {

namespace {

using Type = LANMessage::Type;

/// Another computer on the LAN, which says what it likes on the coordinator's port.
class Neighbour {
public:
    explicit Neighbour(const QString& address) : m_node(address) {
        m_node.inside([&] { m_socket = UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)); });
        const int on = 1;
        ::setsockopt(m_socket.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }

    /// As a process of that identity.
    void say(LANMessage message, const QString& as = "neighbour") {
        message.sender = as;
        message.sequence = ++m_sequence;
        const QByteArray datagram = message.encode();
        const sockaddr_in everyone{.sin_family = AF_INET,
                                   .sin_port = htons(UDPBroadcastChannel::port),
                                   .sin_addr = {htonl(0x0A4D00FF)}}; // 10.77.0.255
        ::sendto(m_socket.get(), datagram.data(), std::size_t(datagram.size()), 0,
                 reinterpret_cast<const sockaddr*>(&everyone), sizeof everyone);
    }

private:
    LanNode m_node;
    UniqueFd m_socket;
    std::atomic<qint64> m_sequence = 0;
};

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

    /// An honest computer asks the printer a question that takes it 8 s to answer, and this one prints meanwhile.
    /// Returns the printer's sessions, the neighbour's first.
    QList<sim::SessionRecord> printBesideAnHonestNeighbour() {
        const Host other("host-b", "10.77.0.101");
        printer.forget();
        printer.setFaults({.replyDelay = 8s}); // Longer than a claim lives, and than a turn that is not taken.
        const auto neighboursJob = other.start({"link-probe", ip, "1"});
        EXPECT_TRUE(eventually([&] { return printer.received().contains("ALLCONFIG"); }));
        printer.setFaults({});

        EXPECT_EQ(print().first, IPP_STATUS_OK);
        EXPECT_THAT(neighboursJob->wait(), Succeeded());
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
        EXPECT_FALSE(printer.exchangesOverlapped());
        return printer.exchanges();
    }

    const Listing m_listing;
    const QString ip = "10.77.0.2";
    const QString queue = "7731R00001E/lan";
    sim::NetworkPrinter printer{ip};
    Neighbour neighbour{"10.77.0.50"};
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

TEST_F(LanPeersTest, AFloodOfForgedNeighboursHidesNoHonestClaim) {
    // More than the coordinator keeps, in bursts that the socket's buffer takes.
    for (int forged = 0; forged < 600; ++forged) {
        neighbour.say({.type = Type::hello}, QString::number(forged));
        if (forged % 50 == 49)
            std::this_thread::sleep_for(20ms);
    }
    printBesideAnHonestNeighbour();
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
