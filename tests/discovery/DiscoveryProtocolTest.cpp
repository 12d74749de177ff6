/*
 * Checks how raw discovery replies and a printer's text report are read, from byte arrays and
 * strings alone, with no network. A table of synthetic replies covers where the MAC lies and
 * whether the reply counts as a printer's; the remaining tests cover model names, log text and
 * report labels.
 */
#include "link/DiscoveryProtocol.h"

#include "discovery/ProbeReport.h"
#include "kit/Printing.h"

namespace corvane::test {

using namespace DiscoveryProtocol;

TEST(DiscoveryReplies, TheMACIsFoundByTheSendersAddressOrElseByTheHeader) {
    // A MAC starts 22 bytes before the sender's address, so an address at 44 gives 22, and one at
    // 20 is passed over for 46, which gives 24. Without the address, the header puts it at 22,
    // which needs 28 bytes.
    const IPv4Address sender = IPv4Address::parse("192.168.1.20").value();
    const struct {
        qsizetype size;
        bool hasHeader;
        QList<qsizetype> addressAt;
        std::optional<qsizetype> macOffset;
        bool isPrinter;
    } cases[] = {
        {27, true, {23}, std::nullopt, false}, {28, true, {}, 22, false},      {70, false, {}, std::nullopt, false},
        {100, false, {}, std::nullopt, true},  {63, true, {44}, 22, false},    {64, false, {50}, 28, true},
        {64, true, {20, 46}, 24, true},        {64, true, {42, 46}, 20, true}, {64, true, {10}, std::nullopt, true},
        {64, false, {60}, 38, true},
    };
    for (const auto& [size, hasHeader, addressAt, macOffset, isPrinter] : cases) {
        QByteArray reply = QByteArray::fromHex(hasHeader ? "00200001" : "").leftJustified(size, '\0');
        // Four bytes replace four, so the size stays as the case gives it; an address at 23 just
        // fits in 27.
        for (const qsizetype offset : addressAt)
            reply.replace(offset, 4, QByteArray::fromHex("C0A80114"));
        EXPECT_EQ(readableMACOffset(reply, sender), macOffset) << reply.toHex().data();
        EXPECT_EQ(isPrinterReply(reply, sender), isPrinter) << reply.toHex().data();
    }
}

TEST(DiscoveryReplies, TextIsReadAmongAnyBytes) {
    EXPECT_EQ(modelNamedIn(QByteArray::fromHex("C0A800") + "TV-7731R TV-7731M"), "7731M");
    EXPECT_EQ(modelNamedIn("VELMORA-9902X"), "9902F");
    EXPECT_FALSE(modelNamedIn("tv-7731m"));
    EXPECT_EQ(printableTextForLog(QByteArray::fromHex("41000A7FC3090D")), R"(A\0\n..\t\r)");
}

TEST(ProbeReports, BothSpellingsOfEachLabelAreRead) {
    const ProbeReport expected{.serial = "7731W00001W",
                               .ethernetEnabled = false,
                               .ethernetMAC = "0A-0B-0C-0D-0E-01",
                               .wifiEnabled = true,
                               .wifiMAC = "0A-0B-0C-0D-0E-02",
                               .model = "7731W",
                               .firmware = "2.1"};
    // The model line also carries a version, 1.0, which must not win over the module's 2.1; the
    // module's own model must not replace 7731W either.
    EXPECT_EQ(ProbeReport::parse("SN#: 7731W00001W\r\nTV-7731W Version: 1.0\r\n  Ethernet: NO\r\n"
                                 "MAC Address: 0a:0b:0c:0d:0e:01\r\nWifi: yes\r\nWifi Sta Address: 0A0B0C0D0E02\r\n"
                                 "Module for TV-7731M Version: 2.1\r\n"),
              expected);
    EXPECT_EQ(ProbeReport::parse("Ethernet : Y\nEthernet Address: 0a0b0c0d0e01\nWifi : YES\nVELMORA-7731W\n"
                                 "Wifi Address: 0a-0b-0c-0d-0e-02\nVersion:2.1\nSN#:  7731W00001W "),
              expected);
}

}
