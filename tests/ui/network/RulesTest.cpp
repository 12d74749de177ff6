/*
 * Checks the text rules under the set-up sheet without a sheet or a printer: printer replies are
 * turned into tokens, addresses and network names, and typed text into addresses. Most tests walk
 * a table of inputs and expected results, and print the input when a row fails.
 */
#include "kit/Printing.h"
#include "ui/network/model/EthernetCommands.h"
#include "ui/network/model/PingTabModel.h"
#include "ui/network/model/WiFiCommands.h"

namespace corvane::test {
namespace {

using namespace WiFiCommands;

TEST(WiFiReplies, EveryAnswerKeepsItsPlace) {
    // Callers pick answers by position, so the empty answer in the first row still takes a place
    // and "0" stays second. Answers need no line break between them, and +ERR ends the one before
    // it. A +OK without "=" and a lower-case +ok are not answers.
    const std::pair<QString, QStringList> cases[] = {
        {"+OK=\r\n+OK=0\r\n", {"", "0"}},
        {"+OK=10.0.0.7+OK=1+ERR=3", {"10.0.0.7", "1"}},
        {"+IND=up\n+OK\n+OK= 10.0.0.7\t\r+ok=1", {"10.0.0.7"}},
        {"", {}},
    };
    for (const auto& [reply, tokens] : cases)
        EXPECT_EQ(parseAllOKTokens(reply), tokens) << reply;

    // The three answers are read in order: live address, addressing mode (2 means DHCP is on) and
    // stored settings. In the last, the labels IP: and GW: are removed, the mask needs none, and
    // the extra 9 is ignored.
    EXPECT_EQ(NetInfo::parse("+OK=10.0.0.7\r\n+OK=2\r\n+OK=IP:10.0.0.60, GW:10.0.0.1, 255.0.0.0,9").snapshot({}),
              (PrinterNetSnapshot{.liveIP = "10.0.0.7",
                                  .dhcpEnabled = true,
                                  .storedStaticIP = "10.0.0.60",
                                  .storedGateway = "10.0.0.1",
                                  .storedMask = "255.0.0.0"}));
}

TEST(WiFiReplies, OnlyARealAddressCountsAsJoined) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"+OK=0.0.0.0 via 10.1.2.3", std::nullopt}, {"was 0.0.0.0, is 10.1.2.3", "10.1.2.3"},
        {"+OK=192.168.001.010", "192.168.1.10"},    {"+OK=999.1.1.1", std::nullopt},
        {"+OK=000.000.000.000", std::nullopt},      {"+OK=", std::nullopt},
    };
    for (const auto& [reply, address] : cases)
        EXPECT_EQ(joinedAddress(parseIPFromResponse(reply)), address) << reply;
}

TEST(WiFiReplies, AScanListsEachVisibleNetworkOnce) {
    // "frontoffice" counts as a repeat of "Front Office", as case and spaces are ignored, and the
    // first spelling stays. The header and event lines, the row with an empty name and the row
    // with too few fields give nothing. "Dock,East" is cut at the comma.
    const ScanList list = parseScanReply("<WIFI-SCAN>\r\nSERIAL = a,b,c,d,e\r\n +IND,1,2,3,Event\r\n"
                                         "1,1,-40,WPA2, Front Office \r\n2,36,-50,WPA2,frontoffice\n"
                                         "3,6,-60,WPA2,\r4,6,-60,Short\r\n5,6,-70,WPA2,Dock,East\r\n");
    EXPECT_THAT(list.names, ElementsAre("Front Office", "Dock"));
    EXPECT_EQ(list.duplicates, 1);
}

TEST(EthernetReport, ValuesAreTakenByPosition) {
    // A group without a colon is skipped, one with nothing after it gives an empty value, and an
    // unclosed one is dropped. Only the first colon separates, so "02:77" stays whole.
    EXPECT_THAT(EthernetCommands::parseAllParens("(a: 1 )(no colon)(b:)((c: 02:77)x(d: cut"),
                ElementsAre("1", "", "02:77"));
    EXPECT_EQ(EthernetCommands::Report::parse("(i:USB)(ip:0.0.0.0)(g:10.0.0.1)(m:255.0.0.0)(n:)(l:10.0.0.40)").form(),
              (AddressForm{true, "10.0.0.40", "255.0.0.0", "10.0.0.1"}));
    EXPECT_EQ(EthernetCommands::readSettings().text().size(), 228);
}

TEST(TypedAddresses, TheFormAndThePingFieldDifferOnlyInEmptyPieces) {
    const struct {
        const char* text;
        const char* canonical;
        bool isPingable;
    } cases[] = {
        {"192.168.001.0010", "192.168.1.10", true},
        {"-0.+1.2.3", "0.1.2.3", true},
        {"1..2.3.4", "", true},
        {".1.2.3.4.", "", true},
        {"1.2.3", "", false},
        {"1.2.3.256", "", false},
        {"1.2.3.-1", "", false},
        {"1.2.3.4 ", "", false},
        {"1.2.3.٤", "", false},
    };
    // An empty canonical text means that the form refuses the input. Only the two rows with empty
    // pieces, such as "1..2.3.4", are refused there and still accepted for a ping.
    for (const auto& [text, canonical, isPingable] : cases) {
        const auto address = parseTypedAddress(text);
        EXPECT_EQ(address ? address->toString() : QString(), canonical) << text;
        EXPECT_EQ(PingTabModel::looksLikeValidIP(text), isPingable) << text;
    }
    // The filter keeps digits of any script, so the Arabic four passes here although both checks
    // above refuse it.
    EXPECT_EQ(keepNumeric("+1a.٤ 2", u"."), "1.٤2");
}

}
}
