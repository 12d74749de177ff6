#include "queues/QueueClaimRule.h"

#include "queues/QueueOwnership.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {
namespace {

using namespace QueueClaimRule;
using enum Verdict;

constexpr char serial[] = "7731R00001E";
constexpr char other[] = "7731R00002E";

TEST(QueueClaims, GoToTheSerialInTheURIThenToTheEntriesThatNameTheQueueThenToWhoSitsAtItsAddress) {
    const std::tuple<const char*, Evidence, Ruling> cases[] = {
        {"another maker's", {.namedSerial = serial, .claimedByThisPrinter = true}, {notTheMakers}},
        {"names the printer",
         {.isMakersQueue = true, .namedSerial = "TQ7731R00001E", .occupant = other},
         {thisPrinters}},
        {"names another",
         {.isMakersQueue = true, .namedSerial = other, .claimedByThisPrinter = true},
         {anotherPrinters, other}},
        {"another's entry names it", {.isMakersQueue = true, .claimant = other}, {anotherPrinters, other}},
        {"both name it", {.isMakersQueue = true, .claimedByThisPrinter = true, .claimant = other}, {thisPrinters}},
        {"both name it, the other is there",
         {.isMakersQueue = true, .claimedByThisPrinter = true, .claimant = other, .occupant = other},
         {anotherPrinters, other}},
        {"its own, at an address another holds now",
         {.isMakersQueue = true, .claimedByThisPrinter = true, .occupant = other},
         {thisPrinters}},
        {"another sits at its address",
         {.isMakersQueue = true, .occupant = "7731R00003E"},
         {anotherPrinters, "7731R00003E"}},
        {"nothing against it", {.isMakersQueue = true}, {thisPrinters}},
    };
    for (const auto& [name, evidence, ruling] : cases)
        EXPECT_EQ(verdict(evidence, serial), ruling) << name;
}

using QueueClaimEvidence = QueuesTest;

TEST_F(QueueClaimEvidence, IsReadFromTheURIAndTheRegistry) {
    const QString mac = "02-77-31-0E-00-01";
    const RegistryEntries entries{
        {.serialNumber = serial, .connectionType = "USB", .printerName = "velmora-7731r-lan"},
        // Neither a USB entry nor one without a MAC can tell who sits at an address.
        {.serialNumber = "7731R00003E",
         .connectionType = "USB",
         .ipAddress = "10.0.0.5",
         .ethernetMAC = "02-00-00-00-00-03"},
        {.serialNumber = "7731R00004E", .connectionType = "LAN", .ipAddress = "10.0.0.5"},
        {.serialNumber = other,
         .connectionType = "WF",
         .printerName = "Velmora-7731R-WiFi",
         .ipAddress = "10.0.0.5",
         .ethernetMAC = "02-00-00-00-00-02"},
    };
    const QueueOwnership& ownership = queues.cups.ownership;

    EXPECT_EQ(verdict(ownership.claimEvidence({"Office", "socket://10.0.0.5"}, serial, mac, entries), serial),
              Ruling{notTheMakers});
    const Evidence own = ownership.claimEvidence({"Velmora-7731R-LAN", "socket://10.0.0.5"}, serial, mac, entries);
    EXPECT_TRUE(own.isMakersQueue);
    EXPECT_TRUE(own.claimedByThisPrinter);
    EXPECT_FALSE(own.claimant);
    EXPECT_EQ(own.occupant, other);

    EXPECT_EQ(ownership.claimEvidence({"Velmora-7731R-WiFi", "socket://10.0.0.6"}, serial, mac, entries).claimant,
              other);
    EXPECT_EQ(ownership.claimEvidence({"X", "ipp://localhost:6311/ipp/print/7731R00009E/lan"}, serial, mac, entries)
                  .namedSerial,
              "7731R00009E");
    // The MAC that answered is the other entry's: nothing says that another printer is there.
    EXPECT_FALSE(
        ownership.claimEvidence({"Velmora-7731R-LAN", "socket://10.0.0.5"}, serial, "02-00-00-00-00-02", entries)
            .occupant);
}

}
}
