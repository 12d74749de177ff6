/*
 * Checks that a LAN job goes to the printer it is meant for, and waits with a busy status while
 * the device at the known address is another one or has not shown its serial. A table first tries
 * the rule alone, as a function of the evidence; the other tests drive an offline engine with
 * scripted printers, a neighbour table, discovery replies and a registry file. The registry is
 * written before start(), and a later rewrite is followed by tick(). Outcomes are read from the
 * IPP answers, the log, and the bytes that the scripted devices received.
 */
#include "core/Compose.h"
#include "core/Mac.h"
#include "engine/LanIdentityRule.h"
#include "engine/PrinterSearch.h"
#include "engine/fakes/OfflineEngine.h"
#include "link/BoundMACs.h"

namespace corvane::test {

namespace {

// The serial before the slash is the one that registryWith() writes, so the queue and the registry
// row speak of the same printer.
constexpr char lanQueue[] = "7731R00001E/lan";
constexpr char printerMAC[] = "00-77-31-0E-00-01";
constexpr char otherMAC[] = "00-77-31-0E-00-02";

/// How many of the device's connections carried that text.
qsizetype carrying(const ScriptedPrinter& device, const QByteArray& text) {
    // Counts connections, not occurrences: a text sent twice in one session counts once. The tests
    // use it with a label's text to count deliveries, and with ALLCONFIG to count how often a
    // device was asked for the report that names its serial.
    return std::ranges::count_if(device.sessions(), [&](const QByteArray& session) { return session.contains(text); });
}

// The JSON is joined by hand without escaping, so the arguments must hold no quotes or
// backslashes. An empty MAC is still written, as an empty string, and stands for a printer whose
// MAC is not known; without a time, lastUpdated is left out altogether.
QByteArray rowOf(const QByteArray& serial, const QByteArray& ip, const QByteArray& mac = {},
                 std::optional<WallTime> written = {}) {
    QByteArray row = R"({"serialNumber":")" + serial + R"(","model":"7731R","connectionType":"LAN","ipAddress":")" +
                     ip + R"(","ethernetMAC":")" + mac + '"';
    if (written)
        row += R"(,"lastUpdated":")" + iso8601(*written).toLatin1() + '"';
    return row + '}';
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
    // The rule takes the time as part of its evidence, so the ages below need no clock.
    const SteadyTime now{1h};
    // The defaults describe a proof that fits the printer: its serial, its address, one minute
    // old. A case changes just the part whose mismatch it tests, and gives the MAC that was seen
    // when the proof was made, empty where there was none.
    const auto proof = [&](const QString& mac, Duration age = 1min, const QString& at = "10.0.0.5",
                           const QString& serial = "7731R00001E") {
        return Proof{.serial = serial, .ip = at, .mac = mac, .provedAt = now - age};
    };
    // An empty expected MAC also empties the list of the printer's MACs, so the evidence does not
    // contradict itself. Otherwise the list holds two, which is why the Wi-Fi MAC passes though it
    // differs from the expected one. A neighbour of nullopt means that the table has no entry,
    // which is not the same as an entry with another MAC.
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
    // Differs from onLink() in the one flag. With the same foreign MAC in the table the verdict
    // changes from wrongDevice to proveSerial, because beyond the link that MAC is the router's
    // and says nothing about the device.
    const auto routed = [&](std::optional<Proof> proven, std::optional<QString> neighbour = {}) {
        Evidence evidence = onLink(own, std::move(neighbour), std::move(proven));
        evidence.isOnLink = false;
        return evidence;
    };

    // Where a MAC is known and the table has an entry on the link, the entry decides, even against
    // a proof. Elsewhere a proof counts if serial, address and seen MAC agree and it is younger
    // than proofLifetime: one aged exactly proofLifetime has already lapsed.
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

class LanIdentityTest : public EngineTest {
protected:
    /// The owner's choice: a printer whose MACs are not known may be followed where a device shows its serial.
    void allowMovesBySerial() { writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n"); }

    /// A device beyond this computer's link writes the printer's MAC into its discovery reply and shows its serial,
    /// while another device has the printer's address: beyond the link the neighbour table cannot show the MAC, so the
    /// reply moves the printer only where moves by the serial alone are allowed, and only once the serial is shown.
    void expectAReplyFromBeyondTheLinkTakenOnlyAsAMoveBySerial(bool isAllowed) {
        if (isAllowed)
            allowMovesBySerial();
        // The foreign MAC at the registered address stops the job there, which is what makes the
        // engine look elsewhere. The second device gets no neighbour entry, and that is what puts
        // it beyond the link.
        onLink("10.0.0.5", otherMAC);
        const ScriptedPrinter& other = links.network.addPrinter("10.0.0.5", "7731R00002E");
        const ScriptedPrinter& forger = links.network.addPrinter("192.168.9.20", "7731R00001E");
        probeSocket.addPrinter("192.168.9.20", printerMAC);
        writeRegistry(registryWith("10.0.0.5", printerMAC));
        start();

        const IppMessage answer = ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ"));
        EXPECT_EQ(answer.status(), isAllowed ? IPP_STATUS_OK : IPP_STATUS_ERROR_BUSY);
        EXPECT_EQ(carrying(forger, "^FDparcel"), isAllowed ? 1 : 0);
        EXPECT_EQ(carrying(forger, "ALLCONFIG"), isAllowed ? 1 : 0) << "the serial is asked for first";
        EXPECT_EQ(other.received(), "");
    }
};

/// The printer has left 10.0.0.5 for 10.0.0.6, both on this computer's link, and another device has its old address.
class MovedPrinterTest : public EngineTest {
protected:
    // The two members below are initialised before this body runs, so both devices are on the
    // network by the time the neighbour table is filled.
    MovedPrinterTest() {
        onLink("10.0.0.5", otherMAC);
        onLink("10.0.0.6", printerMAC);
    }

    // Both references are used after later addPrinter() calls, so the network has to keep its
    // devices in place when it gains more.
    const ScriptedPrinter& other = links.network.addPrinter("10.0.0.5", "7731R00002E");
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
};

TEST_F(MovedPrinterTest, AnotherDeviceAtThePrintersAddressGetsNothingAndTheJobGoesWhereThePrinterIsNow) {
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
    // The message goes once a job has got through; otherwise the queue would go on showing a fault
    // that is over.
    EXPECT_EQ(stateMessage(), std::nullopt);
}

TEST_F(MovedPrinterTest, WithTheWindowClosedTheEngineFindsThePrinterByItsMACAndItsJobsGoThere) {
    // The device at the old address answers discovery truthfully with its own MAC, so the search
    // hears it and must pass it over.
    probeSocket.addPrinter("10.0.0.5", otherMAC);
    writeRegistry(registryWith("10.0.0.5", printerMAC));
    start();
    const auto print = [&](const QByteArray& text) {
        return ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FD" + text + "^FS^XZ"));
    };
    const auto stateMessage = [&] {
        return ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, lanQueue)).text("printer-state-message");
    };

    // A device that writes the printer's MAC into its discovery reply, but has another: the printer is not found there.
    onLink("10.0.0.8", otherMAC);
    const ScriptedPrinter& impostor = links.network.addPrinter("10.0.0.8", "7731R00003E");
    probeSocket.addPrinter("10.0.0.8", printerMAC);
    const IppMessage waiting = print("parcel");
    EXPECT_EQ(waiting.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(waiting.text("status-message").value_or(""),
                HasText("Another device answers at 10.0.0.5 now, not the printer 7731R00001E: the job waits"));
    EXPECT_THAT(log.text(), HasText("A discovery reply from 10.0.0.8 gives 7731R00001E's MAC 00-77-31-0E-00-01, but "
                                    "another device has that address"));
    EXPECT_EQ(impostor.received(), "");

    // The search is not made again for each of the job's tries.
    probeSocket.remove("10.0.0.8");
    probeSocket.addPrinter("10.0.0.6", printerMAC);
    // One second short of the pause. The printer already answers discovery by now, so a busy
    // status here shows that the job's retry did not start a new search.
    clock.advance(PrinterSearch::pauseForAJob - 1s);
    EXPECT_EQ(print("parcel").status(), IPP_STATUS_ERROR_BUSY);
    const qsizetype broadcasts = probeSocket.windows().size();
    EXPECT_GT(broadcasts, 0);

    // Brings the clock to exactly pauseForAJob, at which a search is due again: the limit itself
    // counts as elapsed.
    clock.advance(1s);
    EXPECT_EQ(print("parcel").status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
    EXPECT_GT(probeSocket.windows().size(), broadcasts);
    EXPECT_THAT(log.text(), HasText("7731R00001E answers discovery at 10.0.0.6 with MAC 00-77-31-0E-00-01"));
    EXPECT_EQ(stateMessage(), std::nullopt);
    EXPECT_EQ(print("before the engine's round").status(), IPP_STATUS_OK);
    tick();
    EXPECT_EQ(print("next").status(), IPP_STATUS_OK);
    EXPECT_EQ(carrying(printer, "^FDnext"), 1);
    EXPECT_EQ(other.received(), "");
    EXPECT_EQ(impostor.received(), "");

    // The registry has word of the printer again, from after the engine saw it: it decides once more.
    links.network.addPrinter("10.0.0.7", "7731R00001E");
    onLink("10.0.0.7", printerMAC);
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.7", printerMAC, clock.now() + 1s) + ']');
    tick(2);
    EXPECT_EQ(print("after").status(), IPP_STATUS_OK);
    EXPECT_EQ(carrying(printer, "^FDafter"), 0);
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
    // Exactly the lifetime, so the proof has lapsed and the next job has to ask again: two
    // questions for three jobs.
    clock.advance(LanIdentityRule::proofLifetime);
    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(asked(), 2);

    // The address is another printer's now.
    links.network.remove("10.0.0.5");
    // asked() captures this variable by reference, so from here it counts the new device's
    // sessions, starting at zero. That is why one question is expected below, not three.
    device = &links.network.addPrinter("10.0.0.5", "7731R00002E");
    clock.advance(LanIdentityRule::proofLifetime);
    const IppMessage waiting = print();
    EXPECT_EQ(waiting.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(waiting.text("status-message").value_or(""),
                HasText("The device at 10.0.0.5 did not show that it is the printer 7731R00001E"));
    // A failed check is remembered too: the second refused job does not make the device print out
    // its report again, and no part of a label reaches it.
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
    // Both rows claim one address and neither has a MAC, so the serial shown by the device is all
    // that can tell the two queues apart.
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5") + ',' + rowOf("7731R00002E", "10.0.0.5") + ']');
    start();
    const auto print = [&](const char* queue, const QByteArray& text) {
        return ask(IppRequest(IPP_OP_PRINT_JOB, queue).document("^XA^FD" + text + "^FS^XZ")).status();
    };

    EXPECT_EQ(print("7731R00002E/lan", "its own"), IPP_STATUS_OK);
    // The device has just proved the other serial. If a proof were kept by address alone, this
    // label would come out there. The print after it shows that the refusal does not cost the
    // rightful printer its own proof.
    EXPECT_EQ(print(lanQueue, "another's"), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(print("7731R00002E/lan", "its own again"), IPP_STATUS_OK);
    EXPECT_THAT(device.received(), HasText("^FDits own again"));
    EXPECT_EQ(carrying(device, "^FDanother's"), 0);
}

TEST_F(LanIdentityTest, OnThisComputersLinkTheMACWhereThePrinterFirstShowsItsSerialAtItsAddressIsBoundToIt) {
    onLink("10.0.0.5", printerMAC);
    const ScriptedPrinter& device = links.network.addPrinter("10.0.0.5", "7731R00001E");
    writeRegistry(registryWith("10.0.0.5")); // No MAC known.
    start();
    const auto print = [&] { return ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDa^FS^XZ")); };

    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(carrying(device, "ALLCONFIG"), 1);
    // Another device there shows the serial too: it does not have the MAC.
    onLink("10.0.0.5", otherMAC);
    const IppMessage waiting = print();
    EXPECT_EQ(waiting.status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(waiting.text("status-message").value_or(""),
                HasText("Another device answers at 10.0.0.5 now, not the printer 7731R00001E"));
    // The count stays at one: with a MAC bound, the table's entry settles the matter and the
    // serial is not asked for. The scripted device is still the same one and would have shown the
    // right serial.
    EXPECT_EQ(carrying(device, "ALLCONFIG"), 1);
    EXPECT_EQ(carrying(device, "^FDa"), 2);

    // The binding outlives the engine, and what the registry learns of the printer's MACs overrules it.
    EXPECT_EQ(BoundMACs(BoundMACs::path(paths)).of("7731r00001e", false), macKey(printerMAC));
    // A new object reads the binding back from its file, and the lower-case serial above finds it,
    // so case does not matter. With true, for a printer whose MACs the registry knows, the same
    // binding is withheld.
    EXPECT_EQ(BoundMACs(BoundMACs::path(paths)).of("7731R00001E", true), std::nullopt);
    // The registry now names the MAC that the neighbour table already shows at this address. The
    // old binding would still refuse it, so the job gets through just because the registry
    // overrules it.
    writeRegistry(registryWith("10.0.0.5", otherMAC));
    tick();
    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_EQ(carrying(device, "^FDa"), 3);
}

TEST_F(LanIdentityTest, APrinterWhoseAddressNoLongerAnswersIsFoundWithoutAJobHavingToFail) {
    onLink("10.0.0.6", printerMAC);
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
    probeSocket.addPrinter("10.0.0.6", printerMAC);
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5", printerMAC) + ']'); // Nothing answers there.
    start();

    // No job has been sent yet, so the engine's own rounds must notice that the address is dead
    // and start the search.
    tick(4);
    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
    const qsizetype broadcasts = probeSocket.windows().size();
    tick(20);
    EXPECT_EQ(probeSocket.windows().size(), broadcasts) << "a printer that answers is not looked for";
}

TEST_F(LanIdentityTest, DevicesThatHaveJustFailedToShowTheSerialDoNotKeepThePrinterFromBeingAsked) {
    allowMovesBySerial();
    QList<const ScriptedPrinter*> strangers;
    for (int host = 1; host <= PrinterSearch::maxProofs; ++host) {
        const QString ip = QString("10.0.0.%1").arg(10 + host);
        strangers.append(&links.network.addPrinter(ip, QString("7731R0000%1E").arg(host + 1)));
        probeSocket.addPrinter(ip, QString("00-77-31-0E-00-%1").arg(10 + host));
    }
    links.network.addPrinter("10.0.0.5", "7731R00009E"); // At the printer's old address.
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
    probeSocket.addPrinter("10.0.0.6", printerMAC);
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5") + ']');
    start();
    const auto print = [&] { return ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")); };

    EXPECT_EQ(print().status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(carrying(printer, "ALLCONFIG"), 0) << "only so many are asked in one search";
    // The first search spent its questions on the strangers, whose replies come ahead of the
    // printer's. Once the pause is over the next one passes over those that failed, so the printer
    // gets its turn; the strangers' counts stay at one.
    clock.advance(PrinterSearch::pauseForAJob);
    EXPECT_EQ(print().status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
    for (const ScriptedPrinter* stranger : strangers)
        EXPECT_EQ(carrying(*stranger, "ALLCONFIG"), 1);
}

TEST_F(LanIdentityTest, RepliesFromManyOtherAddressesDoNotKeepThePrinterFromBeingFound) {
    onLink("10.0.0.6", printerMAC);
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
    // The last MAC part is the host in two hex digits, so host 26 ends in 1a. Hosts past 254 would
    // no longer give usable addresses.
    for (int host = 1; host <= PrinterSearch::maxReplies; ++host)
        probeSocket.addPrinter(QString("10.0.1.%1").arg(host),
                               QString("00-77-31-0F-00-%1").arg(host, 2, 16, QChar('0')));
    // Comes after maxReplies others, so simply stopping at that number would lose the one reply
    // that matters.
    probeSocket.addPrinter("10.0.0.6", printerMAC);
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5", printerMAC) + ']'); // Nothing answers there.
    start();

    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
}

TEST_F(LanIdentityTest, AForgersReplyWithThePrintersMACPastTheRoomDoesNotKeepThePrintersOut) {
    onLink("10.0.0.6", printerMAC);
    // The table gives this device's real MAC, which is how its reply with the printer's MAC is
    // found to be false. Keeping just the first late reply with the wanted MAC would hold this one
    // and lose the printer's.
    onLink("10.0.0.8", otherMAC);
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
    for (int host = 1; host <= PrinterSearch::maxReplies; ++host)
        probeSocket.addPrinter(QString("10.0.1.%1").arg(host),
                               QString("00-77-31-0F-00-%1").arg(host, 2, 16, QChar('0')));
    probeSocket.addPrinter("10.0.0.8", printerMAC); // Sooner than the printer.
    probeSocket.addPrinter("10.0.0.6", printerMAC);
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5", printerMAC) + ']'); // Nothing answers there.
    start();

    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
}

TEST_F(LanIdentityTest, APrinterWhoseMACIsUnknownIsFollowedOnlyWhereTheOwnerAllowsAndThenShowsItsSerialThere) {
    links.network.addPrinter("10.0.0.5", "7731R00002E"); // At the printer's old address.
    const ScriptedPrinter& listed = links.network.addPrinter("10.0.0.7", "7731R00003E");
    const ScriptedPrinter& stranger = links.network.addPrinter("10.0.0.8", "7731R00004E");
    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.6", "7731R00001E");
    // A reply that does not parse as a printer's must be passed over without upsetting the search.
    probeSocket.addReply("10.0.0.9", "not a printer");
    for (const auto& [ip, mac] : {std::pair{"10.0.0.5", otherMAC},
                                  {"10.0.0.7", "00-77-31-0E-00-03"},
                                  {"10.0.0.8", "00-77-31-0E-00-04"},
                                  {"10.0.0.6", printerMAC}})
        probeSocket.addPrinter(ip, mac);
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5") + ',' + rowOf("7731R00003E", "10.0.0.7", "00-77-31-0E-00-03") +
                  ']');
    start();

    // Any device can show the serial: by default that alone moves nothing.
    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(),
              IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(carrying(printer, "ALLCONFIG") + carrying(stranger, "ALLCONFIG"), 0);
    EXPECT_EQ(probeSocket.windows().size(), 0) << "nor is the network asked where it is";
    EXPECT_THAT(log.text(), HasText("7731R00001E is not looked for at another address: its MAC is not known"));

    // Written while the engine runs, with no tick() before the next job: the setting takes effect
    // without a restart.
    allowMovesBySerial();
    clock.advance(LanIdentityRule::proofLifetime);
    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDparcel"));
    EXPECT_EQ(carrying(listed, "ALLCONFIG"), 0) << "a printer that the registry knows is not asked";
    // The stranger replies before the printer and has no registry row to rule it out, so it has to
    // be asked. It fails to show the serial and gets no label.
    EXPECT_EQ(carrying(stranger, "ALLCONFIG"), 1);
    EXPECT_EQ(carrying(printer, "ALLCONFIG"), 1);

    tick();
    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDagain^FS^XZ")).status(), IPP_STATUS_OK);
    EXPECT_THAT(printer.received(), HasText("^FDagain"));
    EXPECT_EQ(carrying(printer, "ALLCONFIG"), 1) << "its proof stands";
    EXPECT_EQ(carrying(stranger, "^XA"), 0);
}

TEST_F(LanIdentityTest, FewDevicesAreAskedForTheirReportInOneSearch) {
    allowMovesBySerial();
    writeRegistry('[' + rowOf("7731R00001E", "10.0.0.5") + ']');
    QList<const ScriptedPrinter*> strangers;
    for (int last = 11; last <= 15; ++last) {
        const QString ip = compose("10.0.0.{}", last);
        strangers.append(&links.network.addPrinter(ip, compose("7731R000{}E", last)));
        probeSocket.addPrinter(ip, compose("00-77-31-0E-00-{}", last));
    }
    start();

    EXPECT_EQ(ask(IppRequest(IPP_OP_PRINT_JOB, lanQueue).document("^XA^FDparcel^FS^XZ")).status(),
              IPP_STATUS_ERROR_BUSY);
    // Gives requests that might still follow the answer time to arrive, so that the count below
    // would include them.
    settle();
    const auto asked = std::ranges::count_if(
        strangers, [](const ScriptedPrinter* device) { return carrying(*device, "ALLCONFIG") > 0; });
    EXPECT_EQ(asked, PrinterSearch::maxProofs);
}

TEST_F(LanIdentityTest, AReplyFromBeyondTheLinkWithThePrintersMACDoesNotMoveIt) {
    expectAReplyFromBeyondTheLinkTakenOnlyAsAMoveBySerial(false);
}

TEST_F(LanIdentityTest, WhereTheOwnerAllowsMovesBySerialAReplyFromBeyondTheLinkMovesThePrinterOnceItShowsTheSerial) {
    // With the setting on, the serial shown is enough, so the shared body expects one connection
    // with the report request and one with the label.
    expectAReplyFromBeyondTheLinkTakenOnlyAsAMoveBySerial(true);
}

}

}
