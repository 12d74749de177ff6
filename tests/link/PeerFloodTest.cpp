// The peer table under floods of made-up computers, from thousands of addresses, paced and in bursts: what a flood
// pushes out is its own entries, never the claim of an honest computer that holds the printer.
#include "core/Compose.h"
#include "link/ClaimLedger.h"

#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using Type = LANMessage::Type;
using namespace std::chrono_literals;

const QString printer = "10.0.0.5";
constexpr IPv4Address honestAddress{0x0A00'0032};
constexpr IPv4Address oneForger{0x0A00'0042};
constexpr Duration step = 100ms;
constexpr int floodSteps = 200; // 20 s.

/// A made-up computer, and the address that its datagrams come from.
struct Forged {
    int identity;
    IPv4Address from;
};

/// Of thousands of addresses: one for each identity.
IPv4Address spoofed(int identity) {
    return {0x0A10'0000u + quint32(identity)};
}

/// Each identity of `count` once every `every` steps, spread evenly over them.
std::vector<Forged> paced(int atStep, int count, int every, const std::function<IPv4Address(int)>& from) {
    std::vector<Forged> sent;
    for (int identity = atStep % every; identity < count; identity += every)
        sent.push_back({identity, from(identity)});
    return sent;
}

std::vector<Forged> burst(int first, int count) {
    std::vector<Forged> sent;
    for (int identity = first; identity < first + count; ++identity)
        sent.push_back({identity, spoofed(identity)});
    return sent;
}

struct FloodCase {
    const char* name; // Of the test.
    const char* flood;
    std::function<std::vector<Forged>(int atStep)> sends;
    bool sparesANewcomer; // Besides an honest computer heard before it began, which it always spares.
};

/// Runs one flood for 20 s beside an honest computer that claims the printer and holds it, renewing that every second,
/// from 3 s in (heard for a minute before the flood) or from 5.5 s (never heard before). Our claim is made once the
/// honest one has proven itself. Returns when our claim took its turn while the honest one still held the printer.
std::optional<Duration> turnTakenInTheHonestTurn(const FloodCase& flood, bool isHonestNewcomer) {
    const SteadyTime start = SteadyTime{} + 10h;
    ClaimLedger ledger("ours", start - 1h);
    std::map<int, qint64> sequences;
    qint64 honestSequence = 0;
    const auto honestSays = [&](LANMessage message, SteadyTime at) {
        message.sender = "honest";
        message.sequence = ++honestSequence;
        ledger.note(message, {.address = honestAddress}, at, {});
    };
    if (!isHonestNewcomer) {
        honestSays({.type = Type::hello}, start - 60s);
        honestSays({.type = Type::hello}, start - 1s);
    }
    const int honestFrom = isHonestNewcomer ? 55 : 30;
    const int oursFrom = honestFrom + 40; // Once it has proven itself, and a second more.
    const int honestUntil = floodSteps;

    std::optional<Duration> takenAt;
    for (int at = 0; at <= floodSteps + 10; ++at) {
        const SteadyTime now = start + at * step;
        if (at >= honestFrom && at < honestUntil && (at - honestFrom) % 10 == 0)
            honestSays({.type = Type::claim, .ip = printer, .ttl = 5s, .ticket = 7, .isHeld = true}, now);
        if (at == honestUntil)
            honestSays({.type = Type::release, .ip = printer, .isHeld = true}, now);
        if (at < floodSteps) {
            for (const auto& [identity, from] : flood.sends(at)) {
                // Claims held on printers of their own, which the printer of ours cannot contradict.
                ledger.note({.type = Type::claim,
                             .sender = compose("forged-{}", identity),
                             .sequence = ++sequences[identity],
                             .ip = compose("10.9.{}.{}", identity / 250 % 250, identity % 250 + 1),
                             .ttl = 10s,
                             .ticket = 1,
                             .isHeld = true},
                            {.address = from}, now, {});
            }
        }
        if (at == oursFrom)
            ledger.own[printer] = {.ticket = 9, .since = now};
        if (at >= oursFrom && ledger.isOurTurn(printer, now + 50ms)) {
            takenAt = at * step;
            break;
        }
    }
    // The honest claim was what held ours back: once it is released, it is our turn.
    EXPECT_TRUE(takenAt && *takenAt >= honestUntil * step) << "with the honest claim released";
    return takenAt && *takenAt < honestUntil * step ? takenAt : std::nullopt;
}

const FloodCase floods[] = {
    {"Bursts", "5,000 addresses at once, every 5 s, half a second after a renewal",
     [](int at) { return at % 50 == 5 ? burst(0, 5000) : std::vector<Forged>{}; }, true},
    {"NewAddressesEachSecond", "800 new addresses each second, half a second after a renewal",
     [](int at) { return at % 10 == 5 ? burst(at * 80, 800) : std::vector<Forged>{}; }, true},
    {"RenewedAddresses", "3,000 addresses, each renewed every 3 s", [](int at) { return paced(at, 3000, 30, spoofed); },
     true},
    {"IdentitiesOfOneAddress", "3,000 identities from one address, each renewed every second",
     [](int at) { return paced(at, 3000, 10, [](int) { return oneForger; }); }, true},
    {"IdentitiesOfTheHonestAddress", "2,000 identities from the honest computer's address, each renewed every 2 s",
     [](int at) { return paced(at, 2000, 20, [](int) { return honestAddress; }); }, false},
};

// One test a flood, each of tens of thousands of datagrams, so that they run side by side.
class PeerFloods : public testing::TestWithParam<FloodCase> {};

TEST_P(PeerFloods, aFloodPushesOutItsOwnEntriesNeverAnHonestHeldClaim) {
    const FloodCase& flood = GetParam();
    SCOPED_TRACE(flood.flood);
    const auto heardBefore = turnTakenInTheHonestTurn(flood, false);
    EXPECT_FALSE(heardBefore) << "heard before the flood; our turn was taken at "
                              << wholeMilliseconds(heardBefore.value_or(0s)) << " ms";
    if (flood.sparesANewcomer) {
        const auto newcomer = turnTakenInTheHonestTurn(flood, true);
        EXPECT_FALSE(newcomer) << "not heard before; our turn was taken at " << wholeMilliseconds(newcomer.value_or(0s))
                               << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(, PeerFloods, testing::ValuesIn(floods),
                         [](const testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

/// Made-up computers that prove themselves, as a forger can by renewing them as an honest one does, fill the room of
/// proven computers and then the newcomers' with claims on printers of their own; each renewed just after the honest
/// computer's renewal, so that it is the one heard from longest ago. One more newcomer makes room among the newcomers,
/// not by the honest computer that proved itself before them, whose claim still holds.
TEST(PeerFlood, aNewcomerMakesRoomOnlyAmongNewcomersThoughAllOfThemProvedThemselves) {
    const SteadyTime start = SteadyTime{} + 10h;
    ClaimLedger ledger("ours", start - 1h);
    const auto say = [&](const QString& sender, qint64 sequence, Type type, IPv4Address from, Duration at) {
        const QString ip = sender == "honest" ? printer : "10.9.0.1";
        ledger.note(
            {.type = type, .sender = sender, .sequence = sequence, .ip = ip, .ttl = 10s, .ticket = 3, .isHeld = true},
            {.address = from}, start + at, {});
    };
    // Eight of one address, as many as a computer's processes.
    const auto forge = [&](int first, int count, qint64 sequence, Duration at) {
        for (int identity = first; identity < first + count; ++identity)
            say(compose("forged-{}", identity), sequence, Type::claim, {0x0A20'0000u + quint32(identity / 8)}, at);
    };
    say("honest", 1, Type::hello, honestAddress, -60s);
    say("honest", 2, Type::claim, honestAddress, 0s);
    forge(0, 1000, 1, 100ms); // Proven at 2.3 s: 511 take the rest of the proven room, and 489 wait among newcomers.
    forge(0, 1000, 2, 2300ms);
    say("honest", 3, Type::claim, honestAddress, 3s);
    forge(1000, 535, 1, 2500ms); // Up to the 1,024 newcomers that are kept, proven at 4.6 s.
    say("honest", 4, Type::claim, honestAddress, 4s);
    forge(0, 1000, 3, 4100ms);
    forge(1000, 535, 2, 4600ms);
    ASSERT_TRUE(ledger.hasPeerClaim(printer, start + 4900ms));
    forge(1535, 1, 1, 4900ms);
    EXPECT_TRUE(ledger.hasPeerClaim(printer, start + 4900ms));
}

/// Forged claims held on the printer beside an honest one, in two bursts of 1,024, while the printer works for the
/// honest one: one computer prints at a time, so its work bears none of them out, and they do not keep both rooms for
/// minutes. A computer not heard before then proves itself beside 200 forged newcomers a second.
TEST(PeerFlood, thePrintersWorkBearsOutNoClaimHeldBesideAnother) {
    const QString other = "10.0.0.6";
    const SteadyTime start = SteadyTime{} + 10h;
    ClaimLedger ledger("ours", start - 1h);
    const auto hold = [&](const QString& sender, qint64 sequence, const QString& ip, IPv4Address from, Duration at) {
        ledger.note({.type = Type::claim,
                     .sender = sender,
                     .sequence = sequence,
                     .ip = ip,
                     .ttl = 10s,
                     .ticket = 3,
                     .isHeld = true},
                    {.address = from}, start + at, {});
    };
    ledger.own[printer] = {.ticket = 50, .since = start};
    int forged = 0;
    for (const Duration burst : {0s, 3s}) {
        hold("honest", wholeSeconds(burst) + 1, printer, honestAddress, burst);
        for (const int last = forged + 1024; forged < last; ++forged)
            hold(compose("forged-{}", forged), 1, printer, spoofed(forged), burst);
        ASSERT_FALSE(ledger.isOurTurn(printer, start + burst + 500ms));
        ASSERT_TRUE(ledger.shouldAskPrinter(printer, start + burst + 1500ms));
        (void)ledger.notePrinterActivity(printer, ClaimLedger::PrinterActivity::atWork, start + burst + 1500ms);
    }
    ledger.own.erase(printer);

    const IPv4Address newcomer{0x0A00'0077};
    for (int second = 5; second <= 12; ++second) {
        hold("newcomer", second, other, newcomer, std::chrono::seconds(second));
        for (int inSecond = 0; inSecond < 200; ++inSecond, ++forged)
            hold(compose("forged-{}", forged), 1, compose("10.9.0.{}", forged % 250), spoofed(forged),
                 std::chrono::seconds(second) + 500ms);
        if (second == 8)
            ledger.own[other] = {.ticket = 50, .since = start + 8s};
        if (second >= 8)
            EXPECT_FALSE(ledger.isOurTurn(other, start + std::chrono::seconds(second) + 600ms)) << second << " s";
    }
}

}
}
