/*
 * Sends requests to the relay of a whole engine built on fakes, and checks both what the caller is
 * told and which bytes reached the printer. The one printer is plugged in by USB and also stands
 * on the network, so a test can tell which connection was used. A request goes either through
 * `call`, which sends it complete and boils the reply down to one string, or to `server.admit`,
 * which judges the header before there is a body. `caller` decides whose request it is and `reply`
 * keeps the last JSON body, so the order of calls within a test matters. Shares are saved between
 * calls, and the running engine must follow them without a restart.
 */
#include "core/Compose.h"
#include "core/Json.h"
#include "engine/OwnersSetup.h"
#include "engine/fakes/OfflineEngine.h"
#include "label/QueueLanguageStore.h"
#include "link/FirmwareHold.h"
#include "share/AllConfigCache.h"

namespace corvane::test {

namespace {

// Has a serial line, without which a report is not accepted, and a password, so that tests can
// look for it in replies and logs. It has no speed line: a test that needs one appends it.
const QByteArray report = "SERIAL = 7731R00001E\r\nVersion: 1.7\r\nDensity: 9\r\nLabel Width: 812\r\nWifi: On\r\n"
                          "Wifi Password: hunter2\r\nSensor Type: Gap\r\n";

class RelayTest : public EngineTest {
protected:
    void SetUp() override {
        onLink("10.0.0.5", "00-77-31-0E-00-01");
        writeRegistry(R"([{"serialNumber":"7731R00001E","model":"7731R","connectionType":"LAN","ipAddress":"10.0.0.5",
                           "ethernetMAC":"00-77-31-0E-00-01"}])");
        start();
    }

    // Saving again for the same transport takes the place of the earlier setting, which tests use
    // to turn a control off halfway. The assertion leaves only this helper when it fails; the test
    // itself runs on.
    void share(const QString& transport, const ShareSetting& setting) {
        ASSERT_TRUE(ShareSettingsStore(paths).save(setting, "7731R00001E/" + transport));
    }

    /// "<status> <code>: <message>"; the whole reply is left in `reply`. A request with a body is a POST.
    QString call(const QByteArray& path, const std::optional<QByteArray>& body = {}) {
        // A path with a leading slash goes out as it is; any other is put under this printer, with
        // the serial in lower case although shares are saved in upper case, so each such call also
        // needs the match to ignore case. A body that is present but empty still makes a POST, as
        // the "Nothing to print." case needs.
        const HttpResponse response =
            await(server.answer({.method = body ? "POST" : "GET",
                                 .path = path.startsWith('/') ? path : "/vel/v1/printers/7731r00001e/" + path,
                                 .body = body.value_or(""),
                                 .client = caller}))
                .value();
        EXPECT_TRUE(response.closesConnection);
        reply = Json::parse(response.body).toObject();
        // Checked on each call, so no test has to compare `ok` with the status itself.
        EXPECT_EQ(reply.value("ok"), QJsonValue(response.status == 200));
        // A reply without a message gives an empty string here, which is why some expected answers
        // end in a colon and a space: "200 ok: ".
        return compose("{} {}: {}", response.status, reply.value("code").toString(), reply.value("message").toString());
    }

    // Both fakes belong to `links`; these are only references to them. They carry one serial, so
    // they are two connections of one printer and not two printers.
    ScriptedPrinter& usb = links.bus.plug("7731R00001E");
    ScriptedPrinter& lan = links.network.addPrinter("10.0.0.5");
    // Another computer unless a test says otherwise. A test that changes it must set it back
    // before it goes on as a neighbour.
    HttpClient caller = anotherComputer();
    // Overwritten by each `call`: copy it first to compare two replies.
    QJsonObject reply;
};

// Several cases are wrong in more than one way, and the expected answer shows which check comes
// first. "[]" is no proper action, for instance, but the LAN queue is not shared, so the caller
// hears 404 and nothing about the body.
TEST_F(RelayTest, RefusesInOrderAndSendsNothing) {
    share("usb", {.allowed = {"calibrate", "raw"}});
    // `print` off hides the queue from other computers altogether: the calibration allowed beside
    // it does not make it reachable.
    share("lan", {.print = false, .allowed = {"calibrate"}});
    // In the “KILL” case the image is 100 bytes wide and 2000 rows high, so exactly 200,000 bytes
    // belong to it and the command begins right behind them. It is found only if the check steps
    // over the image by its length and then reads on. The next case announces 1 × 26 bytes and
    // brings none, so the data ends inside the image.
    const std::tuple<QByteArray, QByteArray, QString> cases[] = {
        {"usb/reboot", "{}", "400 bad-request: Unknown request."},
        {"lan/action", "[]", "404 unknown-printer: That printer is not shared on this connection."},
        {"bt/raw", "x", "404 unknown-printer: That printer is not shared on this connection."},
        {"usb/action", R"({"action":5})", "400 bad-request: Missing action."},
        {"usb/action", R"({"action":"raw"})", "404 unknown-action: Unknown action “raw”."},
        {"usb/action", R"({"action":"restart"})",
         "403 controls-disabled: “Restart Printer” is turned off for this printer on the host computer (Settings → "
         "Print "
         "Share)."},
        {"usb/action", R"({"action":"calibrate","mode":"Gap"})", "400 bad-request: Unknown calibration mode “Gap”."},
        {"usb/raw", "", "400 bad-request: Nothing to print."},
        {"usb/raw", "BITMAP 0,0,100,2000,0," + QByteArray(200'000, 'x') + QByteArray("KILL").leftJustified(85),
         "422 refused-setting-command: Refused: the data contains “KILL”, which changes printer settings or asks the "
         "printer for a reply."},
        // Every other refusal keeps the code, and says why in a sentence that other computers show as it stands.
        {"usb/raw", "BITMAP 0,0,1,26,0,",
         "422 refused-setting-command: Refused: the data ends inside “BITMAP”, and the printer would read the next job "
         "as the rest of it. Data must end with a whole command: a TSPL line with its line end, a ZPL label with ^XZ."},
        {"usb/raw", "^XA^GFB,+3,3,1,abc^XZ",
         "422 refused-setting-command: Refused: the data holds an image of “^GFB” whose header or length the printer "
         "could read otherwise, and then its bytes as commands."},
        {"usb/raw", "CLS\r\nFOO\r\n",
         "422 refused-setting-command: Refused: the data contains “FOO”, which is not among the commands that a label "
         "needs."},
    };
    for (const auto& [path, body, answer] : cases)
        EXPECT_EQ(call(path, body), answer);

    // An empty setting allows no controls, so “CLS”, which has nothing wrong with it, is now
    // refused for the share alone.
    share("usb", {});
    EXPECT_THAT(call("usb/raw", "CLS"), HasText("403 controls-disabled: “Raw Print” is turned off"));
    // By its header alone, whatever it asks for.
    for (const QHostAddress& outsider : {QHostAddress("203.0.113.5"), QHostAddress()}) {
        // The second outsider is a null address: a caller whose address is not known counts as
        // outside the local network.
        caller.address = outsider;
        // The path leads nowhere, yet the answer is 403 and not one about the path, so the address
        // is judged before it.
        const HttpAdmission admission = server.admit({.method = "GET", .path = "/vel/v1/nonsense", .client = caller});
        ASSERT_TRUE(admission.refusal);
        EXPECT_EQ(admission.refusal->status, 403);
        EXPECT_EQ(Json::parse(admission.refusal->body)["message"].toString(),
                  "Printer controls are only available on the local network.");
    }
    // Covers both connections and all the requests above, since the fakes keep what they receive
    // for the whole test.
    EXPECT_EQ(usb.received() + lan.received(), "");
}

TEST_F(RelayTest, AnotherComputersRawDataIsBoundedByAboutOneLabelOrAFewPrintedAndThisComputersIsNot) {
    share("usb", {.allowed = {"raw"}});
    // The largest of the printer's sizes, with its picture in hexadecimal, as label software writes a label in ZPL.
    const qsizetype picture = 812 / 8 * 1624;
    // The picture is 101 × 1624 = 164,024 bytes, and two hexadecimal digits for each make 328,048.
    // With its few commands one label stays below the neighbour's limit of 347,680 bytes, and two,
    // at about 656,000, go beyond it.
    const QByteArray label = compose("^XA^FO0,0^GFA,{},{},102,", picture, picture).toLatin1() +
                             QByteArray(2 * picture, 'F') + "^FS^FDCV0012345678^FS^XZ";
    // The 347 KB are 347,680 bytes counted in thousands and cut to a whole number.
    const QString tooLarge =
        "413 bad-request: Raw data from another computer may hold at most 347 KB for this "
        "printer, about one label, so that the host computer's own labels do not wait behind it. Send "
        "fewer labels at a time.";
    // Each limit is tried on both sides: one label and two, five copies and six. For this
    // computer, twenty labels make about 6.6 million bytes, still below 8 MB, while 8,388,609
    // bytes are one too many.
    const struct {
        HttpClient from;
        QByteArray data;
        QString answer;
    } cases[] = {
        {anotherComputer(), label, "200 delivered: Sent to the printer."},
        {anotherComputer(), label + label, tooLarge},
        {thisComputer(), label.repeated(20), "200 delivered: Sent to the printer."},
        {thisComputer(), QByteArray(8'388'609, '\x1B'), "413 bad-request: Raw data is larger than 8 MB."},
        // Nor by what comes out of it: a few labels, every copy counted.
        {anotherComputer(), "^XA^FDx^FS^PQ5^XZ", "200 delivered: Sent to the printer."},
        {anotherComputer(), "^XA^FDx^FS^PQ6^XZ",
         "422 refused-setting-command: Refused: the data prints more than 5 labels by “^XZ”, counting their copies, "
         "the most that another computer may print at once on this printer, so that the labels of the computer that "
         "shares it do not wait behind them. Send fewer labels at a time."},
        {thisComputer(), "^XA^FDx^FS^PQ999^XZ", "200 delivered: Sent to the printer."},
    };
    for (const auto& [from, data, answer] : cases) {
        caller = from;
        // The size names the case that failed, as the data is far too long to print.
        EXPECT_EQ(call("usb/raw", data), answer) << data.size();
    }
    // 1 for the single label, 20 for the repeated one, and 1 each for the jobs of 5 and 999
    // copies, whose ^PQ leaves the copying to the printer. A refused job that was sent even in
    // part could raise the count above 23.
    EXPECT_EQ(usb.received().count("^XZ"), 23);
}

// Whatever the header settles is answered before a body is taken in. What depends on the body,
// such as which action is asked for, is admitted here with a size limit and judged later.
TEST_F(RelayTest, RefusesByTheHeaderWhatNoBodyCouldMend) {
    share("usb", {.allowed = {"calibrate"}});
    share("lan", {.print = false, .allowed = {"raw"}});
    // "<status> <code>" of the refusal, or "<largest body> <status of a larger one>".
    const auto admit = [&](const QByteArray& method, const QByteArray& route, const QByteArray& type,
                           const QByteArray& origin = {}) {
        HttpRequest head{.method = method, .path = "/vel/v1/printers/7731r00001e/" + route, .client = caller};
        head.fields.insert("host", "desk.local:6311");
        head.fields.insert("content-type", type);
        // Left out when empty, because a request without an origin is not the same as one with an
        // empty origin.
        if (!origin.isEmpty())
            head.fields.insert("origin", origin);
        const HttpAdmission admission = server.admit(head);
        // No refusal means that the body may come: the answer then holds its limit and the status
        // for a body beyond it.
        if (!admission.refusal)
            return compose("{} {}", admission.bodyLimit, admission.tooLarge.status);
        EXPECT_TRUE(admission.refusal->closesConnection);
        return compose("{} {}", admission.refusal->status,
                       Json::parse(admission.refusal->body).toObject().value("code").toString());
    };
    // The same wrong content type gives 400 on the shared USB queue but 404 on the LAN queue, so a
    // caller learns nothing about a queue that is not shared with it.
    const std::tuple<QByteArray, QByteArray, QByteArray, QString> cases[] = {
        {"POST", "usb/action", "application/json", "4096 413"},
        {"POST", "usb/raw", "application/octet-stream", "403 controls-disabled"},
        {"POST", "lan/raw", "application/octet-stream", "404 unknown-printer"},
        {"POST", "lan/action", "application/json", "404 unknown-printer"},
        {"POST", "bt/action", "application/json", "404 unknown-printer"},
        {"GET", "usb/info", "", "4096 413"},
        {"POST", "usb/action", "text/plain", "400 bad-request"},
        {"POST", "lan/action", "text/plain", "404 unknown-printer"},
    };
    for (const auto& [method, route, type, answer] : cases)
        EXPECT_EQ(admit(method, route, type), answer) << route.toStdString();
    // The same request was admitted in the first case above; only the page that it comes from has
    // changed.
    EXPECT_EQ(admit("POST", "usb/action", "application/json", "https://shop.example"), "403 forbidden");

    share("usb", {.allowed = {"raw"}});
    // Admitted now that raw data is allowed, with the limit for a neighbour and not the 8 MB of
    // this computer.
    EXPECT_EQ(admit("POST", "usb/raw", "application/octet-stream"), "347680 413");

    caller = thisComputer();
    // This computer needs no share: `print` is still off for this queue, and it gets the full 8 ×
    // 1024 × 1024 bytes. The form of the request counts for it all the same, as the next check
    // shows.
    EXPECT_EQ(admit("POST", "lan/raw", "application/octet-stream"), "8388608 413");
    EXPECT_EQ(admit("POST", "lan/raw", "text/plain"), "400 bad-request");
    EXPECT_EQ(admit("POST", "usb/raw", "application/octet-stream", "http://localhost:6311"), "8388608 413");
    EXPECT_THAT(log.messages(), Contains("[relay] 127.0.0.1 client=- raw 0B → 400 bad-request"));

    // A body refused for its size is logged like any other answer, by the size that it announced.
    HttpRequest large{.method = "POST", .path = "/vel/v1/printers/7731R00001E/usb/raw", .client = caller};
    large.fields.insert("content-type", "application/octet-stream");
    // One byte more than the limit. No body is passed in this test, so the size in the log can
    // come only from this field.
    large.fields.insert("content-length", "8388609");
    const HttpAdmission admission = server.admit(large);
    ASSERT_TRUE(admission.whenTooLarge);
    // Called by hand here, in place of a body that runs past the limit.
    admission.whenTooLarge();
    EXPECT_THAT(log.messages(), Contains("[relay] 127.0.0.1 client=- raw 8388609B → 413 bad-request"));

    // Beyond the local network every request hears the same, whatever its form.
    caller.address = QHostAddress("203.0.113.5");
    // From a neighbour this very request got 400 for its type. Here the address is judged first,
    // and the refusal is logged with the queue that was asked for.
    EXPECT_EQ(admit("POST", "usb/action", "text/plain"), "403 forbidden");
    EXPECT_THAT(log.messages(), Contains("[relay] 203.0.113.5 client=- action 7731r00001e/usb → 403 forbidden"));
    caller = thisComputer();

    // Print requests pass the same admission. The wrong type is refused with 415, the right one is
    // let through, and then a foreign host name alone turns that into 403.
    HttpRequest page{.method = "POST", .path = "/ipp/print/7731R00001E/usb", .client = caller};
    page.fields.insert("content-type", "text/plain");
    EXPECT_EQ(server.admit(page).refusal.value().status, 415);
    page.fields.insert("content-type", "application/ipp");
    EXPECT_EQ(server.admit(page).refusal, std::nullopt);
    page.fields.insert("host", "rebound.example");
    EXPECT_EQ(server.admit(page).refusal.value().status, 403);
    EXPECT_EQ(usb.received() + lan.received(), "");
}

TEST_F(RelayTest, DeliversOverTheTransportNamedAndLogsTheCallerHarmlessly) {
    share("lan", {.allowed = {"print-config", "raw"}});
    // The doubled backslashes leave the escapes to the JSON parser, so the name arrives with a
    // real line end and an escape character, which could otherwise forge or colour lines in the
    // log.
    const QByteArray name = "till\\r\\n\\u001b" + QByteArray(5000, 'x');
    EXPECT_EQ(call("lan/action", R"({"action":"print-config","mode":"g\nap","client":{"name":")" + name + "\"}}"),
              "200 delivered: Sent to the printer.");
    EXPECT_EQ(call("lan/raw", "^XA^XZ"), "200 delivered: Sent to the printer.");
    // Each send has its own “!exit” in front, and the action becomes the printer's own command.
    EXPECT_EQ(lan.received(), "\x1B!exit\r\nSELFTEST\r\n\x1B!exit\r\n^XA^XZ");
    EXPECT_EQ(usb.received(), "");

    // 97 characters: the name is held to 100, and the three control characters among those are
    // dropped, 4 + 3 + 93.
    const QString client = "till" + QString(93, u'x');
    EXPECT_THAT(log.text(), HasText("relay action print-config gap from " + client + " →"));
    EXPECT_THAT(log.messages(),
                Contains("[relay] 192.168.1.20 client=" + client + " action 7731r00001e/lan → 200 delivered"));
    EXPECT_THAT(log.messages(), Contains("[relay] 192.168.1.20 client=- raw 6B → 200 delivered"));

    // A connection that breaks during the send gives 502, whereas a printer that cannot be reached
    // at all gives 503, so the caller can tell whether something may have been printed.
    lan.breakAfter(3);
    EXPECT_EQ(call("lan/raw", "^XA^XZ"), "502 transport-failed: tcp/9100 send failed");
    links.network.remove("10.0.0.5");
    EXPECT_THAT(call("lan/raw", "^XA^XZ"), HasText("503 not-connected"));
}

TEST_F(RelayTest, APrinterTakingNewFirmwareGetsNoActionRawDataOrQueryButIsStillDescribedFromTheCache) {
    share("lan", {.allowed = {"print-config", "raw"}});
    const FirmwareHold hold(paths, {.serial = "7731R00001E"});
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    // USB would answer a query, so a live read would succeed if one were tried. That it stays
    // silent below is due to the hold alone.
    usb.on("ALLCONFIG", report);
    for (const auto& [path, body] :
         {std::pair<QByteArray, std::optional<QByteArray>>{"lan/action", R"({"action":"print-config"})"},
          {"lan/raw", "^XA^XZ"}})
        EXPECT_THAT(call(path, body), HasText("409 busy: The printer is taking new firmware")) << path.data();
    EXPECT_THAT(call("lan/info"), HasText("503 not-connected: No settings cached"));
    EXPECT_THAT(call("lan/info?refresh=1"), HasText("503 not-connected: No live read possible"));
    AllConfigCache(runtime()).store("7731R00001E", report);
    // The refresh asked for is not an error while the printer is held: the stored report stands
    // in, and the message says so.
    EXPECT_EQ(call("lan/info?refresh=1"), "200 ok: Showing the last saved settings (live reads only over USB).");
    EXPECT_EQ(lan.received(), "");
    EXPECT_EQ(usb.received(), "");

    // Takes effect at once, with no wait for the hold to run out.
    hold.lift();
    EXPECT_EQ(call("lan/raw", "^XA^XZ"), "200 delivered: Sent to the printer.");
}

// Each outcome of a send has the status, word and sentence that other computers know it by.
TEST_F(RelayTest, EachOutcomeOfASendHasTheReplyThatOtherComputersKnowItBy) {
    using Kind = DeliveryOutcome::Kind;
    const EngineTransport bluetooth = EngineTransport::bluetooth("DC-0D-30-0B-00-01");
    // Hides the fixture's `lan` within this test: here it is a transport, not the fake printer.
    const EngineTransport lan = EngineTransport::network("10.0.0.5");
    const QString agentUnavailable =
        "503 bluetooth-agent-unavailable: Bluetooth is not available on the host computer right now (is Corvane "
        "running?).";
    const QString notConnected = "503 not-connected: The printer is not connected on this connection right now.";
    // The same words mean different things by transport: over Bluetooth that the agent is missing,
    // over the network only that the printer is not connected or that the send failed.
    const QString untaken = "timed out waiting for the Bluetooth agent (is Corvane running?)";
    // The kind alone does not settle the reply: for some Bluetooth failures the text decides
    // between 503 and 502. Texts such as "damaged" or "in use" are not passed on; those of a
    // failed transport mostly are.
    const std::tuple<DeliveryOutcome, EngineTransport, QString> cases[] = {
        {{}, lan, "200 delivered: Sent to the printer."},
        {{Kind::unsupportedDocument, "damaged"}, lan, "400 bad-request: The printer data was not accepted."},
        {{Kind::rawRefusedRemote, "raw"}, bluetooth, "400 bad-request: The printer data was not accepted."},
        {{Kind::printerNotServed, "none"}, lan, notConnected},
        {{Kind::busy, "in use"}, bluetooth, "409 busy: The printer is busy with another job — try again in a moment."},
        {{Kind::notConnectedNow, untaken}, bluetooth, agentUnavailable},
        {{Kind::notConnectedNow, untaken}, lan, notConnected},
        {{Kind::notConnectedNow, "The printer is no longer connected."}, bluetooth, notConnected},
        {{Kind::transportFailed, "BLE: Timed Out"}, bluetooth, agentUnavailable},
        {{Kind::transportFailed, "the printer is not answering"}, bluetooth, agentUnavailable},
        {{Kind::transportFailed, untaken}, lan, "502 transport-failed: " + untaken},
        {{Kind::transportFailed, "BLE: link lost"}, bluetooth, "502 transport-failed: BLE: link lost"},
        {{Kind::stoppedBetweenLabels, "stopped"}, lan, "502 transport-failed: stopped"},
        {{Kind::stillSending, "in hand"},
         bluetooth,
         "502 still-sending: The host computer is still sending this to the printer over Bluetooth, and it may still "
         "print — check whether the label came out before you send it again."},
    };
    for (const auto& [outcome, transport, expected] : cases) {
        const RelayReply reply = RelayService::replyTo(outcome, transport);
        EXPECT_EQ(compose("{} {}: {}", reply.status, reply.body.value("code").toString(),
                          reply.body.value("message").toString()),
                  expected);
        EXPECT_EQ(reply.body.value("ok").toBool(), reply.status == 200);
    }
}

// The report that puts a neighbour's set-up back is read in the job's turn; one kept from earlier may be stale, and
// stands in only where none can be read then.
TEST_F(RelayTest, ANeighboursSetUpIsPutBackFromAReportReadInItsTurnAndFromAKeptOneOnlyOverBluetooth) {
    share("usb", {.allowed = {"raw"}});
    share("lan", {.allowed = {"raw"}});
    const QByteArray job = "SPEED 6\r\nCLS\r\nBAR 10,10,100,4\r\nPRINT 1\r\n";
    // The stored speed, 3, differs from the 5 that the printer reports below, so the command that
    // puts it back shows which report was used.
    AllConfigCache(runtime()).store("7731R00001E", report + "Speed: 3\r\n");

    usb.on("ALLCONFIG", report + "Speed: 5\r\n");
    EXPECT_EQ(call("usb/raw", job), "200 delivered: Sent to the printer.");
    EXPECT_THAT(usb.received(), HasText(job + "\r\nSPEED 5"));

    // The stored report still has a speed, but over USB the job is refused rather than put back to
    // a value that may be out of date.
    usb.on("ALLCONFIG", "\r\n");
    EXPECT_EQ(call("usb/raw", job),
              "422 refused-setting-command: Refused: the data changes the printer's speed, and the printer did not "
              "give this computer its settings just now, to put them back after the job. Try again in a moment.");
    // Over the network the report must name the printer, and this one names none.
    lan.on("OUT", "\r\n");
    EXPECT_THAT(call("lan/raw", job), HasText("422 refused-setting-command: Refused: the data changes the printer's "
                                              "speed, and the printer did not give this computer its settings"));
    // Only the first job went out. The command that restores the speed is “SPEED 5”, so it does
    // not count here.
    EXPECT_EQ(usb.received().count("SPEED 6"), 1);
    EXPECT_EQ(lan.received().count("SPEED 6"), 0);

    const ServedQueue overBluetooth{{.serial = "7731R00001E", .model = "7731R"},
                                    EngineTransport::bluetooth("00-77-31-0B-00-01")};
    const OwnersSetup setup(runtime(), links);
    const auto kept = setup.restoring(overBluetooth, {RawSetup::Setting::speed}, 0);
    // The result is either the commands that restore the settings or a sentence saying why there
    // are none; `std::get` throws if it is the other one. Speed 3 also shows that the report read
    // for the USB job did not replace the stored one.
    EXPECT_THAT(std::get<QByteArray>(kept), HasText("SPEED 3"));
    // With the stored report gone there is nothing left to restore from, and the other kind of
    // result comes back.
    ASSERT_TRUE(QFile::remove(paths.supportFile("allconfig-cache/7731R00001E.txt")));
    EXPECT_THAT(std::get<QString>(setup.restoring(overBluetooth, {RawSetup::Setting::speed}, 0)),
                HasText("could not read what the printer had"));
}

TEST_F(RelayTest, WhatIsNotSharedIsVisibleAndUsableOnlyOnThisComputer) {
    share("usb", {.print = false, .allowed = {"raw"}});
    call("/vel/v1/capabilities");
    // The USB queue is missing from the list altogether, although raw data is allowed on it. The
    // LAN queue has no saved setting and appears with the defaults: printing on, no controls.
    EXPECT_EQ(Json::serialize(reply["printers"]),
              R"([{"allowed":[],"print":true,"serial":"7731R00001E","transport":"lan"}])");
    EXPECT_FALSE(reply["controlsEnabled"].toBool());
    // Label sizes belong to the printer and not to one connection, so one shared queue is enough
    // to see them. Once the LAN queue is closed too, the answer becomes 404.
    EXPECT_EQ(call("label-sizes"), "200 ok: ");

    share("lan", {.print = false});
    EXPECT_EQ(call("label-sizes"), "404 unknown-printer: That printer is not shared.");

    caller = thisComputer();
    call("/vel/v1/capabilities");
    EXPECT_EQ(reply["printers"].toArray().size(), 2);
    EXPECT_TRUE(reply["controlsEnabled"].toBool());
    // The USB share allows only raw data, and calibration works from this computer all the same.
    // Without a mode it is sent as AUTODETECT.
    call("usb/action", R"({"action":"calibrate"})");
    EXPECT_EQ(usb.received(), "\x1B!exit\r\nAUTODETECT\r\n");
}

TEST_F(RelayTest, LabelSizesAreThoseOfThePrinter) {
    LabelSizeStore store(runtime());
    const QString id = store.addCustom("Wide", 4.2, 1).value().size.id;
    // Only the custom size is enabled, which makes it the default and puts it first. The built-in
    // 4x6 stays in the list, marked as not enabled.
    ASSERT_TRUE(store.setEnabledIDs(QStringList{id}, "7731R00001E"));
    tick();

    call("label-sizes");
    EXPECT_EQ(reply["default"].toString(), id);
    const QJsonArray sizes = reply["sizes"].toArray();
    EXPECT_EQ(
        sizes[0].toObject(),
        (QJsonObject{
            {"id", id}, {"name", "Wide"}, {"widthIn", 4.2}, {"heightIn", 1}, {"custom", true}, {"enabled", true}}));
    EXPECT_TRUE(sizes.contains(QJsonObject{
        {"id", "4x6"}, {"name", ""}, {"widthIn", 4}, {"heightIn", 6}, {"custom", false}, {"enabled", false}}));
}

TEST_F(RelayTest, InfoIsReadOverUSBWhenAskedAndOtherwiseComesFromTheCache) {
    // Without a serial line this does not count as the printer's report, so the refresh fails and
    // nothing is cached.
    usb.on("ALLCONFIG", "Density: 9\r\n");
    EXPECT_EQ(call("lan/info"), "503 not-connected: No settings cached for this printer yet — try refresh.");
    EXPECT_THAT(call("lan/info?refresh=1"), HasText("503 not-connected: No live read possible"));

    // The stray byte in front is not valid UTF-8, and the report must be read in spite of it.
    usb.on("ALLCONFIG", "\xFE" + report);
    // Saved for the LAN queue alone: below, the same printer answers “tspl” there and “zpl” on
    // USB.
    ASSERT_TRUE(QueueLanguageStore::save({.language = PrinterLanguage::tspl}, "7731R00001E/lan",
                                         QueueLanguageStore::path(paths)));
    EXPECT_EQ(call("lan/info?refresh=1"), "200 ok: ");
    const QJsonObject live = reply;
    EXPECT_EQ(live["source"].toString(), "live");
    EXPECT_EQ(live["printerLanguage"].toString(), "tspl");
    // Masked in the reply only. The cache keeps the password as the printer gave it, and the log
    // must not have it at all.
    EXPECT_THAT(live["allconfig"].toString(), HasText("Wifi Password: ********\r\n"));
    EXPECT_EQ(live["fields"].toObject().size(), 13);
    // From the label width of 812 dots, at 203 to the inch.
    EXPECT_EQ(live["fields"]["paperWidth"].toString(), "4.00");
    EXPECT_EQ(live["fields"]["wifiEnabled"].toString(), "On");
    EXPECT_THAT(AllConfigCache(runtime()).load("7731R00001E").value().text, HasText("hunter2"));
    EXPECT_THAT(logText("printer-io.log"), Not(HasText("hunter2")));

    // The printer no longer answers, so the refresh falls back to the report stored by the live
    // read, masked in the same way.
    usb.fallSilent();
    EXPECT_EQ(call("usb/info?refresh=1"), "200 ok: Showing the last saved settings (live reads only over USB).");
    EXPECT_EQ(reply["source"].toString(), "cached");
    EXPECT_EQ(reply["printerLanguage"].toString(), "zpl");
    EXPECT_EQ(reply["allconfig"].toString(), live["allconfig"].toString());
    EXPECT_EQ(lan.received(), "");
}

TEST_F(RelayTest, OnlyTheNetworkShareStandsByForAnEarlierEngineThatAnswers) {
    // The other engine must be reachable as well as announced. Its record names the LAN queue, so
    // only that one is held back here and the USB queue is still advertised.
    links.network.listen("10.0.0.4", 6311);
    platform.bonjour.setServices({{.name = "Dock",
                                   .txt = {{"vel_api", "1"},
                                           {"usb_SER", "7731R00001E"},
                                           {"rp", "ipp/print/7731R00001E/lan"},
                                           {"vel_host", "dock.local"},
                                           {"vel_hostip", "10.0.0.4"},
                                           {"vel_since", "100"}}}});
    tick(4);
    ASSERT_EQ(platform.bonjour.advertised().size(), 1);
    EXPECT_THAT(platform.bonjour.advertised().first().txt, Contains("rp=ipp/print/7731R00001E/usb"));

    // The announcement stays; only the port stops answering. That is enough for this engine to
    // advertise the LAN queue itself.
    links.network.remove("10.0.0.4", 6311);
    tick(3);
    EXPECT_EQ(platform.bonjour.advertised().size(), 2);
}

}

}
