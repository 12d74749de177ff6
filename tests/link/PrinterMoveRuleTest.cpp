/*
 * Checks when a printer found at a new address may be taken for the known one. The first test sets
 * evidence from the network against the expected verdict, which is to follow at once, to stay, or
 * to ask for proof by serial. The second reads the owner's permission from a support file in the
 * sandbox, and that permission is what the table passes in as followsBySerial.
 */
#include "link/PrinterMoveRule.h"

#include "kit/Sandbox.h"

namespace corvane::test {
namespace {

using PrinterMoveRule::Verdict;
using PrinterMoveRuleTest = SandboxTest;

TEST(PrinterMoveRule,
     OnlyTheNeighbourTablesMACOnThisSubnetMovesAPrinterAndTheSerialOnlyWhereTheOwnerAllowsAndItsAddressIsSilent) {
    // Two MACs are known and the case that follows matches the second, so looking at the first
    // entry alone would fail.
    const QStringList known{"0277310E0001", "027731F00001"};
    // A case names only the evidence it has. Leaving out isOnLink puts the printer beyond the
    // subnet.
    const struct {
        const char* what;
        PrinterMoveRule::Evidence evidence;
        Verdict verdict;
    } cases[] = {
        {"one of its MACs", {.printerMACs = known, .isOnLink = true, .neighbourMAC = "027731F00001"}, Verdict::follow},
        {"another MAC", {.printerMACs = known, .isOnLink = true, .neighbourMAC = "027731E00007"}, Verdict::stay},
        {"no MAC to tell", {.printerMACs = known, .isOnLink = true}, Verdict::stay},
        {"another MAC where the owner allows moves by the serial",
         {.printerMACs = known, .isOnLink = true, .neighbourMAC = "027731E00007", .followsBySerial = true},
         Verdict::stay},
        // Beyond the subnet the table's entry is the router's, whatever it is: only the serial is left.
        {"beyond the subnet", {.printerMACs = known, .neighbourMAC = "027731F00001"}, Verdict::stay},
        {"beyond the subnet, where the owner allows it",
         {.printerMACs = known, .neighbourMAC = "027731F00001", .followsBySerial = true},
         Verdict::proveSerial},
        {"beyond the subnet, where the owner allows it but the printer answers where it was",
         {.printerMACs = known, .answersWhereItWas = true, .followsBySerial = true},
         Verdict::stay},
        {"no MAC known", {.isOnLink = true, .neighbourMAC = "027731E00007"}, Verdict::stay},
        {"no MAC known, where the owner allows it but the printer answers where it was",
         {.isOnLink = true, .neighbourMAC = "027731E00007", .answersWhereItWas = true, .followsBySerial = true},
         Verdict::stay},
        {"no MAC known, where the owner allows it", {.isOnLink = true, .followsBySerial = true}, Verdict::proveSerial},
    };
    for (const auto& [what, evidence, verdict] : cases)
        EXPECT_EQ(PrinterMoveRule::verdict(evidence), verdict) << what;
    // Known MACs are enough for a move to be possible. With none known and false as the second
    // argument, no evidence is left that could prove one.
    EXPECT_TRUE(PrinterMoveRule::mayMove(known, false));
    EXPECT_FALSE(PrinterMoveRule::mayMove({}, false));
}

TEST_F(PrinterMoveRuleTest, OnlyTheOwnersYesFollowsAPrinterByItsSerial) {
    // Asked before the file is written: no file means no.
    EXPECT_FALSE(PrinterMoveRule::followsBySerial(paths));
    // Case and surrounding white space don't count, but the rest must be exactly "yes", so "yes
    // please" is a no, as is an empty file.
    for (const auto& [text, follows] : std::initializer_list<std::pair<QByteArray, bool>>{
             {"yes\n", true}, {"\n  YES \r\n", true}, {"no\n", false}, {"yes please\n", false}, {"", false}}) {
        // Each round overwrites the same file, so an answer remembered from the first "yes" would
        // fail at "no".
        writeFile(paths.supportFile("engine-follow-by-serial"), text);
        EXPECT_EQ(PrinterMoveRule::followsBySerial(paths), follows) << text.toStdString();
    }
}

}
}
