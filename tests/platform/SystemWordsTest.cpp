/*
 * Compares two sets of words for users and logs, one for Linux and one for a Mac, made of fixed
 * texts and of functions that fill values into a line. The Mac's words are held to exact
 * sentences, while those for Linux are mostly checked for what they must name and what they must
 * avoid. Tables drive most tests: a row is drawn from both sets, or turned by the Linux set into
 * plain words. The Bluetooth test takes a D-Bus reply, lets `BlueZ::blockOf` find the cause and
 * asks the words for the matching advice. The tests share only constants, so they can run in any
 * order.
 */
#include "platform/SystemWords.h"

#include "kit/ForeignWords.h"
#include "kit/Printing.h"
#include "platform/linux/bluez/BlueZBus.h"

#include <QRegularExpression>

namespace corvane::test {

namespace {

// Pointers to members let one loop read the same field from either set. Nothing ties this list to
// the struct, so a new text is covered only once it is added here. The type admits plain C strings
// that are direct members of `SystemWords`; the texts in groups such as `upload` and `wifi`, and
// members that are functions, need checks of their own.
constexpr const char* SystemWords::*everyWord[] = {
    &SystemWords::computer,         &SystemWords::computerTitle,
    &SystemWords::system,           &SystemWords::bluetoothStack,
    &SystemWords::bluetoothLibrary, &SystemWords::bluetoothSettings,
    &SystemWords::pairingPlace,     &SystemWords::pairingSettingsOwner,
    &SystemWords::forgetShortly,    &SystemWords::forgetSteps,
    &SystemWords::pairSteps,        &SystemWords::bluetoothPermission,
    &SystemWords::bluetoothBlocked, &SystemWords::settingsButton,
    &SystemWords::passwordStore,    &SystemWords::passwordBlocked,
    &SystemWords::passwordNotice,   &SystemWords::wifiPasswordWithheld,
    &SystemWords::queueMaker,       &SystemWords::backgroundAgent,
    &SystemWords::classicLink,      &SystemWords::setupFailureAdvice,
    &SystemWords::labelSizesAdvice, &SystemWords::pairingCall,
    &SystemWords::inquiryCall,      &SystemWords::removalCall,
    &SystemWords::removalMissing,   &SystemWords::removalMissingShortly,
    &SystemWords::ppdGenerator,     &SystemWords::serviceBrowser,
    &SystemWords::updater,          &SystemWords::serviceDiscovery,
    &SystemWords::strayWatch,       &SystemWords::networkSetupAdvice,
    &SystemWords::noComputerWiFi,   &SystemWords::pingSilence,
    &SystemWords::comesBackOnUSB,   &SystemWords::comesBackOnNetwork,
};

/// Linux speaks of this computer and its own tools; a Mac keeps the words that it has always shown.
TEST(SystemWords, LinuxNamesNoMacAndTheMacKeepsItsWords) {
    for (const auto word : everyWord) {
        EXPECT_THAT(QString::fromUtf8(SystemWords::forLinux().*word), NamesNoMac());
        // Against a null pointer this comparison fails only if the word is null as well. An empty
        // text passes, and has to: the Mac's `comesBackOnUSB` is one.
        EXPECT_STRNE(SystemWords::forMac().*word, nullptr);
    }
    // Compares addresses, so `here()` must hand out the very object that `forLinux()` does and not
    // an equal copy. The test therefore belongs to a build whose own system is Linux.
    EXPECT_EQ(&SystemWords::here(), &SystemWords::forLinux());

    const SystemWords& mac = SystemWords::forMac();
    // The whole sentence is compared, down to blanks and full stops. A rewording meant for Linux
    // has to go into the Linux set alone, or this fails.
    EXPECT_STREQ(mac.labelSizesAdvice, "After changing label sizes, remove this printer from Printers & Scanners and "
                                       "add it again to see the updated sizes.");
    // Speaks of system directories and a .pkg, neither of which helps a Debian user. The Linux
    // text for the same field is checked further down for apt and the lpadmin group.
    EXPECT_STREQ(mac.setupFailureAdvice,
                 "The app needs to write to system directories. If the installer was not run as a .pkg, some features "
                 "may not work. Re-run the Velmora installer package.");
    // What a Mac has always said when it is on no Wi-Fi network, and asked before removing a printer, added to nothing.
    EXPECT_STREQ(mac.noComputerWiFi, "Could not determine the Mac's current Wi-Fi network.");
    EXPECT_STREQ(mac.pingSilence, "Request timeout");
    // The comparison tells an empty text from a null pointer, so the field has to be set even
    // where a Mac adds no words.
    EXPECT_STREQ(mac.comesBackOnUSB, "");
    EXPECT_STREQ(mac.comesBackOnNetwork, "");
    // A sentence shared by both systems carries the mark `<computer>`, and each set puts its own
    // noun there. The rest of the sentence stays as it is.
    EXPECT_EQ(mac.withComputer("Open the firmware upload dialog on your <computer>."),
              "Open the firmware upload dialog on your Mac.");
    // Both marks in the text are replaced, also the second one, which `'s` follows without a
    // blank.
    EXPECT_EQ(SystemWords::forLinux().withComputer("Plug it into this <computer>; <computer>'s"),
              "Plug it into this computer; computer's");
}

/// A log line of the upload, the Wi-Fi set-up or the printer list, drawn from one system's words with fixed values, and
/// what a Mac's log has always said there.
struct LoggedLine {
    // A plain function pointer, so the lambdas in the table can't capture anything and get the set
    // as their argument. A lambda converts to this type only if it returns a `QString` itself,
    // which is why rows for fixed texts wrap the member in `QString(…)` instead of returning it
    // bare.
    QString (*draw)(const SystemWords&);
    // The complete line as UTF-8, with its leading blanks, its signs and any line breaks that came
    // from the printer.
    const char* onMac;
};

const LoggedReply wholeAnswer{true, "SN1", "+OK=10.0.0.7"};

/// What a Linux reader should not have to decode: the exchange's framing, the printer's bare replies, the Mac's
/// device nodes and the queue generations.
constexpr char jargon[] =
    R"(Phase [0-9A-Z]\b|[Ee]nvelope|ok:|\+OK|\+ERR|\bV[12]\b|cu node|closingTag|=[0-9]|\b[A-Z]+(-[A-Z]+)+\b|)"
    R"(pkill|lookup table|skipDiscovery|[Ss]anitized|snapshot|[Kk]illing)";
// The opposite case, with the flag false and both texts empty. Its rows fix what a Mac writes for
// values that are missing: empty quotes for a text, and `(nil)` for an address that could not be
// parsed.
const LoggedReply brokenAnswer{false, "", ""};

const LoggedLine loggedLines[] = {
    {[](const SystemWords& w) { return QString(w.upload.flushHold); },
     "Holding queue paused 0.3 s after upload (data-flush guard, fast preset)…"},
    {[](const SystemWords& w) { return QString(w.upload.flushHoldDone); },
     "Flush hold complete; pause keeper still asserting disable."},
    {[](const SystemWords& w) { return w.upload.keeperStarted("Shipping, Shipping-USB"); },
     "Pause keeper started (re-disabling Shipping, Shipping-USB every 1 s)."},
    {[](const SystemWords& w) { return QString(w.upload.keeperStoppedOnSuccess); },
     "Pause keeper stopped (success path)."},
    {[](const SystemWords& w) { return QString(w.upload.keeperStoppedOnFailure); },
     "Pause keeper stopped (failure path)."},
    {[](const SystemWords& w) { return QString(w.upload.restartOnUSB); },
     "Phase A — sleeping 6 s for the printer to reboot and re-enumerate on USB…"},
    {[](const SystemWords& w) { return QString(w.upload.restartOnNetwork); },
     "Phase A — sleeping 6 s for the printer to reboot and rejoin the network…"},
    {[](const SystemWords& w) { return QString(w.upload.versionPolls); },
     "Phase B — polling envelope ALLCONFIG (8 attempts × 3 s = 24 s max, fast preset)…"},
    {[](const SystemWords& w) { return QString(w.wifi.joinPolls); },
     "Phase 2 — polling WIFI-NET-INFO (envelope tag=WIFI-NET-INFO, 8 attempts × 4s = 32s max)…"},
    {[](const SystemWords& w) { return w.upload.loaderAnswer("+OK\r\nend", false); }, "  bootloader: +OK\r\nend"},
    {[](const SystemWords& w) { return w.upload.loaderAnswer("+ERR checksum\r\nend", true); },
     "  bootloader: +ERR checksum\r\nend  ⚠ error marker"},
    {[](const SystemWords& w) { return QString(w.upload.noBytes); }, "Zero KB"},
    {[](const SystemWords& w) {
         // The argument is a list whose entries are joined with one blank, while a line break
         // inside an entry stays: `ok` and `+err 2\r\nend` give `ok +err 2\r\nend`.
         return w.upload.rejected({"ok", "+err 2\r\nend"});
     },
     "Upload rejected by bootloader: ok +err 2\r\nend"},
    {[](const SystemWords& w) { return QString(w.upload.rejectedLine); },
     "❌ Bootloader emitted an error during update — image rejected."},
    {[](const SystemWords& w) { return w.agentStarted(0); }, "bootstrap=0"},
    {[](const SystemWords& w) { return QString(w.classicLink); }, "Bluetooth Classic (cu node)"},
    {[](const SystemWords& w) { return w.unmarkedAnswer("<T>", "</T>"); },
     "Envelope sentinels <T> … </T> not both present in response."},
    {[](const SystemWords& w) { return w.wifi.preflightStart("Connect"); }, "Pre-flight (Connect) — start"},
    {[](const SystemWords& w) { return QString(w.wifi.preflightNoUSB); }, "Pre-flight FAIL: USB device not on bus"},
    {[](const SystemWords& w) { return QString(w.wifi.preflightQuery); },
     "Pre-flight: querying enveloped ALLCONFIG to verify Wi-Fi capability (3s timeout)…"},
    {[](const SystemWords& w) { return w.wifi.preflightAnswer(true, "YES"); },
     "Pre-flight: enveloped ALLCONFIG ok:true → WiFi:YES"},
    {[](const SystemWords& w) { return w.wifi.preflightAnswer(false, ""); },
     "Pre-flight: enveloped ALLCONFIG ok:false → WiFi:(missing)"},
    {[](const SystemWords& w) { return QString(w.wifi.preflightPassed); },
     "Pre-flight PASS — Wi-Fi feature available, USB connected."},
    {[](const SystemWords& w) { return QString(w.wifi.joinHeading); },
     "── performWiFiReconnect ──────────────────────────"},
    {[](const SystemWords& w) { return QString(w.wifi.freeingUSB); }, "Killing USB queue backends…"},
    {[](const SystemWords& w) { return QString(w.wifi.nothingPaused); }, "Saved 0 queue(s): "},
    {[](const SystemWords& w) { return QString(w.wifi.freedWait); }, "Waiting 1s for backends to settle…"},
    {[](const SystemWords& w) { return QString(w.wifi.resetting); },
     "Phase 0 — sending WIFI RESET (envelope tag=WIFI-RESET, 20s timeout)…"},
    {[](const SystemWords& w) { return QString(w.wifi.resetDoneSign); },
     "  waiting for </WIFI-RESET> closing tag as the done-indicator"},
    {[](const SystemWords& w) { return QString(w.wifi.resetHung); },
     "❌ Phase 0 — printer began WIFI RESET but never finished (hung) — stopping; not sending credentials"},
    {[](const SystemWords& w) { return w.wifi.resetDone("SN1"); },
     "✓ Phase 0 done — </WIFI-RESET> received, returnedSerial:'SN1'"},
    {[](const SystemWords& w) { return w.wifi.resetUnconfirmed("(unknown)"); },
     "⚠️ Phase 0 envelope did not complete cleanly: (unknown) — proceeding to Phase 1"},
    {[](const SystemWords& w) { return w.wifi.sendingCredentials("WIFI CONNECTION \"Warehouse\", \"****\""); },
     "Phase 1 — envelope tag=WIFI-CONNECT, sending: WIFI CONNECTION \"Warehouse\", \"****\""},
    {[](const SystemWords& w) { return QString(w.wifi.credentialsWait); },
     "  waiting for </WIFI-CONNECT> closing tag (20s timeout)"},
    {[](const SystemWords& w) { return QString(w.wifi.answerHeading); }, "Phase 1 result:"},
    {[](const SystemWords& w) { return w.wifi.answerWhole(true); }, "  envelope ok    : true"},
    {[](const SystemWords& w) { return w.wifi.answerBody("+OK\r\n+OK"); }, "  body           : '+OK\r\n+OK'"},
    {[](const SystemWords& w) { return w.wifi.answerError("timed out"); }, "  envelope error : timed out"},
    {[](const SystemWords& w) { return QString(w.wifi.credentialsTaken); },
     "✓ Printer accepted credentials (+OK received)."},
    {[](const SystemWords& w) { return QString(w.wifi.credentialsRefused); },
     "❌ Printer returned +ERR — credentials rejected."},
    {[](const SystemWords& w) { return w.wifi.credentialsUnclear("+IND"); },
     "⚠️ Printer response did not contain +OK — unexpected: '+IND'"},
    {[](const SystemWords& w) { return QString(w.wifi.credentialsFailed); },
     "❌ Credential send failed — queues restored."},
    {[](const SystemWords& w) { return w.wifi.credentialsAlert(std::nullopt, "+OK\r\n+ERR=-1", true, "Retry."); },
     "Failed to send Wi-Fi credentials.\n\nPrinter response: Printer returned +ERR: +OK\r\n+ERR=-1\n\nRetry."},
    {[](const SystemWords& w) { return w.wifi.credentialsAlert(std::nullopt, "", false, "Retry."); },
     "Failed to send Wi-Fi credentials.\n\nPrinter response: (empty response)\n\nRetry."},
    {[](const SystemWords& w) { return w.wifi.credentialsAlert("timed out", "+ERR", true, "Retry."); },
     "Failed to send Wi-Fi credentials.\n\nPrinter response: timed out\n\nRetry."},
    {[](const SystemWords& w) { return w.wifi.pollError("timed out"); }, "    envelope error: timed out"},
    {[](const SystemWords& w) { return w.wifi.exchangeError("timed out"); }, "envelope error: timed out"},
    {[](const SystemWords& w) { return w.wifi.joined("10.0.0.7", true, 3); },
     "✓ Got valid IP '10.0.0.7' (DHCP=true) on attempt 3 — snapshot cached"},
    {[](const SystemWords& w) { return QString(w.wifi.notJoined); },
     "❌ No valid IP after 8 attempts — queues restored."},
    {[](const SystemWords& w) { return w.wifi.recording("SN1", "10.0.0.7"); },
     "Updating lookup table: WiFi IP SN1 → 10.0.0.7"},
    {[](const SystemWords& w) { return QString(w.wifi.keptOnDHCP); },
     "Skipping static-IP conversion — printer remains in DHCP mode."},
    {[](const SystemWords& w) { return QString(w.wifi.usbFreeAgain); }, "USB queues restored."},
    {[](const SystemWords& w) { return w.wifi.makingQueue("7731W", "10.0.0.7"); },
     "Phase 3 — installing WiFi driver for 7731W at 10.0.0.7…"},
    {[](const SystemWords& w) { return w.wifi.queueMade(true); }, "Driver install result: ✓ success"},
    {[](const SystemWords& w) { return w.wifi.queueMade(false); }, "Driver install result: ❌ failed"},
    {[](const SystemWords& w) { return QString(w.wifi.scanResetting); },
     "▸ Sending WIFI RESET (envelope tag=WIFI-RESET, 20s timeout)…"},
    {[](const SystemWords& w) { return QString(w.wifi.scanResetBatch); },
     R"(  → !exit / OUT "<WIFI-RESET>" / SERIAL probe / WIFI RESET / OUT "</WIFI-RESET>")"},
    {[](const SystemWords& w) { return w.wifi.scanResetDone("SN1"); },
     "✓ WIFI RESET done — </WIFI-RESET> received, returnedSerial:'SN1'"},
    {[](const SystemWords& w) { return w.wifi.scanResetUnconfirmed("(unknown)"); },
     "⚠️ WIFI RESET envelope did not complete cleanly: (unknown) — proceeding to WIFI SCAN"},
    {[](const SystemWords& w) { return QString(w.wifi.scanSending); },
     "--- Sending WIFI SCAN (envelope tag=WIFI-SCAN, up to 30s) ---"},
    {[](const SystemWords& w) { return QString(w.wifi.scanBatch); },
     R"(  → <ESC>!exit<CR><LF>OUT "<WIFI-SCAN>"<CR><LF>… WIFI SCAN …<CR><LF>OUT "</WIFI-SCAN>"<CR><LF>)"},
    {[](const SystemWords& w) { return QString(w.ethernet.reading); },
     "Sending DIGNOSTIC batch wrapped in <ETH-DIAG>…</ETH-DIAG> envelope…"},
    {[](const SystemWords& w) { return w.ethernet.readError("timed out"); }, "ETH-DIAG envelope error: timed out"},
    {[](const SystemWords& w) { return w.ethernet.readAnswer(true, " (IP: 10.0.0.7)\r\n"); },
     "DIGNOSTIC ok:true body:'(IP: 10.0.0.7)'"},
    {[](const SystemWords& w) { return w.wifi.settingsRead(3, "10.0.0.7", "1", "0.0.0.0"); },
     "Parsed 3 +OK token(s) — liveIP:'10.0.0.7' dhcpRaw:'1' dhipRaw:'0.0.0.0' dhipHex:[30 2E 30 2E 30 2E 30]"},
    {[](const SystemWords& w) { return w.ethernet.sent(true, "\r\n"); }, "NET ok:true response:''"},
    {[](const SystemWords& w) { return w.ethernet.sent(false, "No printer on USB."); },
     "NET ok:false response:'No printer on USB.'"},
    {[](const SystemWords& w) { return w.queues.onEngineAlready("Velmora-Desk"); },
     "Velmora-Desk is already a V2 engine queue — nothing to update."},
    {[](const SystemWords& w) { return w.queues.throughDriver("SN1/usb", w.queues.engineSilent); },
     "FALLBACK to V1 (vendor PPD) for SN1/usb: engine not answering on :6311"},
    {[](const SystemWords& w) {
         // The reason is drawn first and then handed to `throughDriver`, which sets it after the
         // queue's name. The row before passes the fixed text `engineSilent` in the same place, so
         // both reasons have to read well behind the same opening.
         return w.queues.throughDriver("SN1/lan", w.queues.engineServesOthers("[\"SN2/usb\"]"));
     },
     "FALLBACK to V1 (vendor PPD) for SN1/lan: engine answering but not serving it (serving: [\"SN2/usb\"])"},
    {[](const SystemWords& w) { return w.wifi.joinAttempt(3, wholeAnswer, "10.0.0.7", "1", "0.0.0.0", "10.0.0.7"); },
     "  attempt 3/8 — envelopeOk:true returnedSerial:'SN1' GETIP:'10.0.0.7' GETDHCP:'1' GETDHIP:'0.0.0.0' "
     "parsed:10.0.0.7"},
    {[](const SystemWords& w) { return w.wifi.joinAttempt(1, brokenAnswer, "", "", "", std::nullopt); },
     "  attempt 1/8 — envelopeOk:false returnedSerial:'' GETIP:'' GETDHCP:'' GETDHIP:'' parsed:(nil)"},
    {[](const SystemWords& w) { return QString(w.wifi.settingsQuery); },
     "Sending envelope WIFI-NET-INFO (GETIP + GETDHCP + GETDHIP)…"},
    {[](const SystemWords& w) { return w.wifi.settingsAnswer(wholeAnswer); },
     "query envelopeOk:true returnedSerial:'SN1' body:'+OK=10.0.0.7'"},
    {[](const SystemWords& w) { return w.wifi.sending("WIFI-SET-DHCP"); },
     "Sending WIFI command(s) over USB (envelope tag=WIFI-SET-DHCP)…"},
    {[](const SystemWords& w) {
         // An exchange that failed can still have brought a serial number and a body, and the line
         // shows both. Among the rows that follow, `scanOtherSerial` takes the serial number that
         // it got before the one it expected, and `driverQueueStarted` speaks of installing when
         // it has a title and of updating when it has none.
         return w.wifi.sendAnswer({false, "SN2", "+ERR"});
     },
     "WIFI ok:false returnedSerial:'SN2' body:'+ERR'"},
    {[](const SystemWords& w) { return w.wifi.addressPolls("Static"); },
     "Static mode — polling WIFI GETIP (8 attempts × 4s = 32s max)…"},
    {[](const SystemWords& w) { return w.wifi.addressAttempt(8, wholeAnswer, "10.0.0.7"); },
     "  attempt 8/8 — envelopeOk:true returnedSerial:'SN1' body:'+OK=10.0.0.7' parsed:10.0.0.7"},
    {[](const SystemWords& w) { return w.wifi.addressAttempt(2, brokenAnswer, std::nullopt); },
     "  attempt 2/8 — envelopeOk:false returnedSerial:'' body:'' parsed:(nil)"},
    {[](const SystemWords& w) { return w.wifi.scanWhole("SN1"); }, "✓ Envelope OK — returned serial 'SN1'"},
    {[](const SystemWords& w) { return w.wifi.scanOtherSerial("SN9", "SN1"); },
     "⚠️ Envelope serial mismatch (got 'SN9', expected 'SN1') — using body anyway for now"},
    {[](const SystemWords& w) { return QString(w.wifi.scanUnmarked); },
     "⚠️ Envelope sentinels missing — falling back to raw response"},
    {[](const SystemWords& w) { return w.queues.engineQueueMade("Desk", "ipp://localhost:6311/ipp/print/SN1/usb"); },
     "V2 queue Desk → ipp://localhost:6311/ipp/print/SN1/usb"},
    {[](const SystemWords& w) { return w.queues.engineQueueRefused("Desk", 1, "refused"); },
     "IPP queue Desk NOT created: lpadmin exit 1 — refused — falling back to V1 PPD"},
    {[](const SystemWords& w) { return w.queues.driverQueueStarted("Desk", "Velmora 7731R", "/d/7731R.ppd"); },
     "Installing new driver: Desk (\"Velmora 7731R\") (V1 vendor PPD /d/7731R.ppd)"},
    {[](const SystemWords& w) { return w.queues.driverQueueStarted("Desk", std::nullopt, "/d/7731R.ppd"); },
     "Updating existing driver: Desk (V1 vendor PPD /d/7731R.ppd)"},
    {[](const SystemWords& w) { return w.queues.driverQueueMade("Desk", "usb://T/7731R"); },
     "PPD queue Desk → usb://T/7731R (lpadmin exit 0)"},
    {[](const SystemWords& w) { return w.queues.driverQueueRefused("Desk", 1, "/d/7731R.ppd", "refused"); },
     "PPD queue Desk NOT created: lpadmin exit 1, PPD missing at /d/7731R.ppd — refused"},
    {[](const SystemWords& w) { return w.registry.onEngineRenewed("[10.0.0.7] SN1:LAN"); },
     "[10.0.0.7] SN1:LAN is a V2 engine queue — lookup IP/URI refreshed, CUPS URI left alone."},
    {[](const SystemWords& w) { return QString(w.registry.reportProbe); },
     "UDP-discovery TCP ALLCONFIG probe (enveloped)"},
    {[](const SystemWords& w) { return w.registry.probeFailed(w.registry.exchangeEnd("firstByteTimeout"), "3.0"); },
     "TCP ALLCONFIG probe: firstByteTimeout after 3.0 s — not retried (R5)."},
    {[](const SystemWords& w) { return w.registry.exchangeEnd("closingTag"); }, "closingTag"},
    {[](const SystemWords& w) { return w.registry.recorded("SN1:WiFi", "Velmora_SN1"); },
     "Upserted SN1:WiFi as Velmora_SN1 (propertiesVerified=true)."},
    {[](const SystemWords& w) { return QString(w.wifi.scanFreeingUSB); }, "▸ Killing USB queue backends…"},
    {[](const SystemWords& w) { return QString(w.wifi.scanNothingPaused); },
     "ℹ️ No USB CUPS queues found — scanning directly"},
    {[](const SystemWords& w) { return w.wifi.requeueing("10.0.0.7"); },
     "Re-installing WiFi driver to update CUPS URI to socket://10.0.0.7…"},
    {[](const SystemWords& w) { return QString(w.wifi.relisting); },
     "Refreshing installed printers list (skipDiscovery=true)…"},
    {[](const SystemWords& w) { return w.wifi.settingsTaken("10.0.0.7", "1", true, "0.0.0.0", "", ""); },
     "Sanitized — liveIP:'10.0.0.7' dhcp:'1' (DHCP=true) staticIP:'0.0.0.0' gw:'' mask:''"},
    {[](const SystemWords& w) { return w.wifi.settingsKept(false, true, "wifiNotReady"); },
     "Done — isDHCP:false loadFailed:true failReason:wifiNotReady snapshot cached"},
    {[](const SystemWords& w) { return w.usbRelease.queueFreed("Desk"); },
     "  release: queue 'Desk' will be freed via pkill (no admin auth)"},
    {[](const SystemWords& w) { return QString(w.usbRelease.noSerial); },
     "  release: no serial number — no backend ended"},
    {[](const SystemWords& w) { return w.usbRelease.backendEnded("usb://.*SN1", 1, ""); },
     "  release: pkill -f 'usb://.*SN1' exit=1 "},
    {[](const SystemWords& w) { return w.usbRelease.listedQueue("Desk", "usb://T/7731R?serial=SN1"); },
     "USB entry from lookup — queue:'Desk' uri:'usb://T/7731R?serial=SN1'"},
    {[](const SystemWords& w) { return QString(w.usbRelease.noListedQueue); },
     "No USB queue in lookup table — skipping lock release"},
    {[](const SystemWords& w) { return w.usbRelease.releasing("Desk"); },
     "Releasing USB backend for 'Desk' via pkill (no admin auth)"},
    {[](const SystemWords& w) { return QString(w.usbRelease.releaseWait); },
     "pkill sent — sleeping 1.5s for backend to fully exit"},
    {[](const SystemWords& w) { return w.registry.placeholder("WiFi", "SN1", false, "1", "0"); },
     "Placeholder WiFi entry inserted for SN1 (propertiesVerified=false, wifiEnabled=1, ethernetEnabled=0)."},
};

/// A Mac's logs keep each line as its users know it, with the values in their places; Linux says the same in its own
/// words.
TEST(SystemWords, AMacLogsItsLinesAsAlwaysAndLinuxInWords) {
    for (const LoggedLine& line : loggedLines) {
        // Drawn from the same row as the Mac's line, so both texts hold the same values and differ
        // only in their words.
        const QString onLinux = line.draw(SystemWords::forLinux());
        EXPECT_EQ(line.draw(SystemWords::forMac()), QString::fromUtf8(line.onMac));
        // Catches a line that was copied from the Mac's set and would pass the two checks below.
        // `Zero KB` is such a one: it names no Mac and holds no jargon.
        EXPECT_NE(onLinux, QString::fromUtf8(line.onMac));
        EXPECT_THAT(onLinux, NamesNoMac());
        // `captured()` is empty when nothing matches. Comparing it, rather than asking whether
        // there was a match, puts the offending piece into the failure message: `bootstrap=0`
        // would show up as `=0`. The match minds case, and the pattern for hyphenated words wants
        // capitals on both sides, so `WIFI-RESET` is caught while `Wi-Fi` passes.
        EXPECT_EQ(QRegularExpression(jargon).match(onLinux).captured(), "") << onLinux.toStdString();
    }
}

/// What the printer answered, in words on Linux: what it took, what it refused and the reason that it gave.
TEST(SystemWords, LinuxSaysWhatThePrinterRefusedAndWhy) {
    const WiFiLogWords& wifi = SystemWords::forLinux().wifi;
    const struct {
        QString said;
        QString inWords;
    } answers[] = {
        {"+OK\r\n+ERR=-1\r\n", "it took 1 command; it refused one (error code -1)"},
        {"+ERR=wrong passphrase", "it refused one ('wrong passphrase')"},
        {"+OK\r\n+OK=10.0.0.7\r\n+OK=1", "it took 1 command; it reported '10.0.0.7', '1'"},
        {"+ERR\r\n+IND busy", "it refused one (no reason given); it wrote '+IND busy'"},
        {"", "it said nothing"},
    };
    // The label is padded to the width of the Mac's `body` label, which keeps the colon in the
    // same column. Where a Mac quotes the raw answer, Linux puts the words.
    for (const auto& [said, inWords] : answers)
        EXPECT_EQ(wifi.answerBody(said), "  in words       : " + inWords);

    // The same answer and flag as in a row of the Mac's table. There the raw `+OK\r\n+ERR=-1` is
    // shown; here only the reason is taken from it, and the advice passed as the last argument
    // follows in a paragraph of its own.
    const QString refused = wifi.credentialsAlert(std::nullopt, "+OK\r\n+ERR=-1", true, "Power-cycle it.");
    EXPECT_THAT(refused, HasText("The printer refused the Wi-Fi network name or password. It gave as its reason: "
                                 "error code -1.\n\nPower-cycle it."));
    // When the exchange itself failed there is no answer to put into words, so the error's own
    // text has to reach the reader.
    EXPECT_THAT(wifi.credentialsAlert("No reply within 20 s.", "", false, ""), HasText("No reply within 20 s."));

    const UploadLogWords& upload = SystemWords::forLinux().upload;
    // The second argument says whether the answer holds an error. Without one, `+OK` and `end`
    // turn into a single sentence, and neither of them is shown.
    EXPECT_EQ(upload.loaderAnswer("+OK\r\nend", false),
              "  The printer's loader took the image and read it to its end.");
    // What remains as the reason after the leading `+ERR` and the closing `end` are taken off is
    // `checksum`.
    EXPECT_EQ(upload.loaderAnswer("+ERR checksum\r\nend", true),
              "  ⚠ The printer's loader reported an error: 'checksum'.");
    // An error without `+ERR` has nothing to strip and is quoted whole, so an unfamiliar text is
    // not lost.
    EXPECT_EQ(upload.loaderAnswer("FAIL 3", true), "  ⚠ The printer's loader reported an error: 'FAIL 3'.");
}

/// The advice that a Debian user is given can be followed there: the package, CUPS and the groups.
TEST(SystemWords, LinuxAdviceNamesWhatADebianUserCanDo) {
    const SystemWords& here = SystemWords::forLinux();
    // The phrase about system directories is the Mac's explanation and must not turn up here.
    // `$USER` is for the reader's shell to fill in, and `<version>` stands in the text as it is,
    // for the reader to replace.
    EXPECT_THAT(QString(here.setupFailureAdvice),
                testing::AllOf(HasText("sudo adduser $USER lpadmin"), testing::Not(HasText("system directories")),
                               HasText("sudo apt install --reinstall ./corvane_<version>_amd64.deb")));
    // Closing the sheet re-binds the engine's queues and waits for nothing; the maker's driver keeps its own sizes.
    EXPECT_THAT(QString(here.labelSizesAdvice),
                testing::AllOf(HasText("print through Corvane's engine"), HasText("maker's driver keeps its sizes"),
                               testing::Not(HasText("makes this printer's CUPS queues again"))));
    // Nobody asked the printer what it kept after a failure.
    for (const QString& failure : {here.upload.rejected({"+ERR checksum"}), QString(here.upload.rejectedLine),
                                   QString(here.wifi.credentialsFailed)})
        EXPECT_THAT(failure, testing::Not(HasText("keeps"))) << failure.toStdString();
}

/// Each way in which the bus answers BlueZ's first call tells its own cause, and Linux says what mends that one: a
/// missing or failed service is not the account's fault.
TEST(SystemWords, LinuxSaysWhyBluetoothIsBlockedByTheBusesAnswer) {
    // Builds an error reply by hand, so neither a bus nor a Bluetooth service has to run. The
    // message is the same `refused` for each error, which means that a cause can be told only from
    // the error's name.
    const auto error = [](const char* name) { return QDBusMessage::createError(name, "refused"); };
    // Different errors may share a cause, and then one text has to serve them all.
    // `NameHasNoOwner` looks for how to start the service and `ServiceUnknown` for how to install
    // it; both mean `serviceMissing`, so its advice must hold both commands. The last row is no
    // error but a regular reply made from a method call: BlueZ answered, nothing is blocked, and
    // what is left to advise is turning Bluetooth on.
    const struct {
        QDBusMessage reply;
        BluetoothBlock block;
        const char* remedy;
    } answers[] = {
        {error("org.freedesktop.DBus.Error.AccessDenied"), BluetoothBlock::accountRefused,
         "add this account to that group (sudo adduser $USER bluetooth) and log in again"},
        {error("org.freedesktop.DBus.Error.NameHasNoOwner"), BluetoothBlock::serviceMissing,
         "isn't running. Start it (sudo systemctl start bluetooth"},
        {error("org.freedesktop.DBus.Error.ServiceUnknown"), BluetoothBlock::serviceMissing, "sudo apt install bluez"},
        {error("org.freedesktop.DBus.Error.NoReply"), BluetoothBlock::serviceSilent,
         "doesn't answer. Restart it (sudo systemctl restart bluetooth)"},
        {error("org.freedesktop.DBus.Error.Disconnected"), BluetoothBlock::serviceSilent, "doesn't answer"},
        {QDBusMessage::createMethodCall("org.bluez", "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects")
             .createReply(),
         BluetoothBlock::none, "Turn it on in your desktop's Bluetooth settings"},
    };
    const SystemWords& words = SystemWords::forLinux();
    for (const auto& [reply, block, remedy] : answers) {
        // The error's name tells the rows apart when a check fails. It is empty for the last row,
        // whose reply is not an error.
        EXPECT_EQ(BlueZ::blockOf(reply), block) << reply.errorName().toStdString();
        EXPECT_THAT(words.bluetoothRemedy(block), HasText(remedy));
        EXPECT_THAT(words.bluetoothRemedy(block), NamesNoMac());
        // Comparing the two truth values checks both directions at once: the advice for a refused
        // account must mention the group, and the advice for the other causes in the table must
        // not. The word counts wherever it stands, also inside a longer one.
        EXPECT_EQ(words.bluetoothRemedy(block).contains("group"), block == BluetoothBlock::accountRefused);
    }
    // None of the replies in the table leads to this cause, so its advice is asked for directly.
    EXPECT_THAT(words.bluetoothRemedy(BluetoothBlock::serviceStopped), HasText("has stopped"));

    // A Mac names the settings place in each window's own sentence, as it always has.
    EXPECT_EQ(SystemWords::forMac().bluetoothRemedy, nullptr);
    // With no function to call on a Mac, code that serves both systems has to test
    // `bluetoothRemedy` before it calls it. The place to go to is this fixed text instead.
    EXPECT_STREQ(SystemWords::forMac().bluetoothPermission, "System Settings → Privacy & Security → Bluetooth");
}

}

}
