#include "core/Mac.h"
#include "engine/LanIdentityRule.h"
#include "engine/fakes/OfflineEngine.h"

namespace corvane::test {

namespace {

constexpr char lanQueue[] = "7731R00001E/lan";
constexpr char printerMAC[] = "00-77-31-0E-00-01";
constexpr char otherMAC[] = "00-77-31-0E-00-02";

/// How many of the device's connections carried that text.
qsizetype carrying(const ScriptedPrinter& device, const QByteArray& text) {
    return std::ranges::count_if(device.sessions(), [&](const QByteArray& session) { return session.contains(text); });
}

QByteArray rowOf(const QByteArray& serial, const QByteArray& ip, const QByteArray& mac = {}) {
    return R"({"serialNumber":")" + serial + R"(","model":"7731R","connectionType":"LAN","ipAddress":")" + ip +
           R"(","ethernetMAC":")" + mac + R"("})";
}

QByteArray registryWith(const QByteArray& ip, const QByteArray& mac = {}) {
    return '[' + rowOf("7731R00001E", ip, mac) + ']';
}

TEST(LanIdentityRule, TheNeighbourTableDecidesWhereItKnowsTheDeviceAndTheProvenSerialElsewhere) {
    using namespace LanIdentityRule;
    const QString ip = "10.0.0.5";
    const QString own = macKey(printerMAC);
    const QString wifi = macKey("00-77-31-0F-00-01");
    const QString other = macKey(otherMAC);
    const SteadyTime now{1h};
    const auto proof = [&](const QString& mac, Duration age = 1min, const QString& at = "10.0.0.5",
                           const QString& serial = "7731R00001E") {
        return Proof{.serial = serial, .ip = at, .mac = mac, .provedAt = now - age};
    };
    const auto onLink = [&](QString expected, std::optional<QString> neighbour, std::optional<Proof> proven = {}) {
        return Evidence{.serial = "7731R00001E",
                        .ip = ip,
                        .isOnLink = true,
                        .expectedMAC = expected,
                        .printerMACs = expected.isEmpty() ? QStringList() : QStringList{own, wifi},
                        .neighbourMAC = std::move(neighbour),
                        .proof = std::move(proven),
                        .now = now};
    };
    const auto routed = [&](std::optional<Proof> proven, std::optional<QString> neighbour = {}) {
        Evidence evidence = onLink(own, std::move(neighbour), std::move(proven));
        evidence.isOnLink = false;
        return evidence;
    };

    const std::tuple<const char*, Evidence, Verdict> cases[] = {
        {"its own MAC", onLink(own, own), Verdict::send},
        {"its other interface's MAC", onLink(own, wifi), Verdict::send},
        {"another MAC", onLink(own, other), Verdict::wrongDevice},
        {"another MAC, though proven before", onLink(own, other, proof(other)), Verdict::wrongDevice},
        {"no neighbour entry", onLink(own, std::nullopt), Verdict::proveSerial},
        {"no neighbour entry, proven without one", onLink(own, std::nullopt, proof("")), Verdict::send},
        {"no MAC known", onLink("", other), Verdict::proveSerial},
        {"no MAC known, proven at that MAC", onLink("", other, proof(other)), Verdict::send},
        {"no MAC known, proven at another MAC", onLink("", other, proof(own)), Verdict::proveSerial},
        {"routed, the router's MAC in the table", routed(std::nullopt, other), Verdict::proveSerial},
        {"routed, proven", routed(proof("")), Verdict::send},
        {"routed, proven just too long ago", routed(proof("", proofLifetime)), Verdict::proveSerial},
        {"routed, proven at another address", routed(proof("", 1min, "10.0.0.6")), Verdict::proveSerial},
        {"routed, another printer proven there", routed(proof("", 1min, ip, "7731R00002E")), Verdict::proveSerial},
        {"no MAC known, another printer proven at that MAC", onLink("", other, proof(other, 1min, ip, "7731R00002E")),
         Verdict::proveSerial},
    };
    for (const auto& [name, evidence, expected] : cases)
        EXPECT_EQ(verdict(evidence), expected) << name;
}

using LanIdentityTest = EngineTest;

TEST_F(LanIdentityTest, AnotherDeviceAtThePrintersAddressGetsNothingAndTheJobGoesWhereThePrinterIsNow) {
    onLink("10.0.0.5", otherMAC);
    onLink("10.0.0.6", printerMAC);
    const ScriptedPrinter& other = links.network.addPrinter("10.0.0.5", "7731R00002E");
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
    writeRegistry(registryWith("10.0.0.5", printerMAC));
    start();

    const IppMessage waiting = ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ"));
    EXPECT_EQ(waiting.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(waiting.text("status-message").value_or(""),
                HasText("Another device answers at 10.0.0.5 now, not the printer 7731R00001E"));
    EXPECT_EQ(other.received(), "");
    const auto stateMessage = [&] {
        return ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, lanQueue)).text("printer-state-message");
    };
    EXPECT_EQ(stateMessage(), waiting.text("status-message")) << "what CUPS shows beside the queue";

    writeRegistry(registryWith("10.0.0.6", printerMAC)); // Discovery has found it again.
    tick();
    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
    EXPECT_EQ(other.received(), "");
    EXPECT_EQ(stateMessage(), std::nullopt);
}

TEST_F(LanIdentityTest, WhereTheTableCannotTellThePrinterShowsItsSerialWhichStandsForAWhile) {
    ScriptedPrinter* device = &links.network.addPrinter("10.0.0.5", "7731R00001E"); // Beyond this computer's link.
    writeRegistry(registryWith("10.0.0.5"));
    start();
    const auto print = [&] { return ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDa^FS^XZ")); };
    const auto asked = [&] { return carrying(*device, "ALLCONFIG"); };

    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(carrying(*device, "^FDa"), 2);
    clock.advance(LanIdentityRule::proofLifetime);
    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(asked(), 2);

    // The address is another printer's now.
    links.network.remove("10.0.0.5");
    device = &links.network.addPrinter("10.0.0.5", "7731R00002E");
    clock.advance(LanIdentityRule::proofLifetime);
    const IppMessage waiting = print();
    EXPECT_EQ(waiting.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(waiting.text("status-message").value_or(""),
                HasText("The device at 10.0.0.5 did not show that it is the printer 7731R00001E"));
    EXPECT_EQ(print().status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(carrying(*device, "^XA"), 0);
    EXPECT_THAT(log.text(), HasText("10.0.0.5 is not shown to be 7731R00001E — its report names 7731R00002E"));
    clock.advance(30s); // No job has come to wait since.
    EXPECT_EQ(ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, lanQueue)).text("printer-state-message"), std::nullopt);
}

TEST_F(LanIdentityTest, OnePrintersProofAtAnAddressLetsNoOtherPrintersJobGoThere) {
    // The registry still gives the printer's old address, which the device there now proves is its own.
    const ScriptedPrinter& device = links.network.addPrinter("10.0.0.5", "7731R00002E");
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5") + ',' + rowOf("7731R00002E", "10.0.0.5") + ']');
    start();
    const auto print = [&](const char* queue, const QByteArray& text) {
        return ask(IppRequest(IPP_OP_PRINT_JOB, queue).document("^XA^FD" + text + "^FS^XZ")).status();
    };

    EXPECT_EQ(print("7731R00002E/lan", "its own"), IPP_STATUS_OK);
    EXPECT_EQ(print(lanQueue, "another's"), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(print("7731R00002E/lan", "its own again"), IPP_STATUS_OK);
    EXPECT_THAT(device.received(), HasText("^FDits own again"));
    EXPECT_EQ(carrying(device, "^FDanother's"), 0);
}

TEST_F(LanIdentityTest, OnThisComputersLinkAProofStandsOnlyForTheMACThatItWasGivenAt) {
    onLink("10.0.0.5", printerMAC);
    const ScriptedPrinter& device = links.network.addPrinter("10.0.0.5", "7731R00001E");
    writeRegistry(registryWith("10.0.0.5")); // No MAC known.
    start();
    const auto print = [&] { return ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDa^FS^XZ")).status(); };

    EXPECT_EQ(print(), IPP_STATUS_OK);
    EXPECT_EQ(print(), IPP_STATUS_OK);
    EXPECT_EQ(carrying(device, "ALLCONFIG"), 1);
    onLink("10.0.0.5", otherMAC);
    EXPECT_EQ(print(), IPP_STATUS_OK);
    EXPECT_EQ(carrying(device, "ALLCONFIG"), 2);
}

}

}
