#include "core/Compose.h"
#include "core/Text.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

constexpr SystemWords macWords{
    .computer = "Mac",
    .computerTitle = "Mac",
    .system = "macOS",
    .bluetoothStack = "macOS",
    .bluetoothLibrary = "IOBluetooth",
    .pairingCall = "IOBluetoothDevicePair.start",
    .inquiryCall = "IOBluetoothDeviceInquiry",
    .removalCall = "-remove",
    .removalMissing = "no removal selector on IOBluetoothDevice (API changed)",
    .removalMissingShortly = "no removal selector available",
    .bluetoothSettings = "System Settings → Bluetooth",
    .pairingPlace = "System Settings → Bluetooth → Nearby Devices",
    .pairingSettingsOwner = "macOS ",
    .forgetShortly = "Open System Settings → Bluetooth, click the (i) next to <device> → Forget This Device",
    .forgetSteps = "In System Settings → Bluetooth, find <device>, click the ⓘ button next to it, and choose Forget "
                   "This Device.",
    .pairSteps = "Still in Bluetooth settings, find <device> under Nearby Devices and click Connect.",
    .bluetoothPermission = "System Settings → Privacy & Security → Bluetooth",
    .bluetoothBlocked = "macOS hasn't allowed this app to use Bluetooth, so prints to Bluetooth printers can't be "
                        "delivered. Turn ON Corvane under Privacy & Security → Bluetooth, then print again.",
    .bluetoothRemedy = nullptr,
    .settingsButton = "Open System Settings",
    .passwordStore = "keychain",
    .passwordBlocked = "blocked (Sequoia+)",
    .passwordNotice = "Sequoia",
    .wifiPasswordWithheld = "macOS Sequoia prevents automatic password retrieval — use Option 2 below.",
    .noComputerWiFi = "Could not determine the Mac's current Wi-Fi network.",
    .queueMaker = "macOS",
    .ppdGenerator = "Apple's ipp2ppd",
    .serviceBrowser = "dns-sd",
    .serviceDiscovery = "Bonjour",
    .strayWatch = "watching for macOS strays for 120 s",
    .backgroundAgent = "LaunchAgent",
    .agentStarted = [](int status) { return compose("bootstrap={}", status); },
    .classicLink = "Bluetooth Classic (cu node)",
    .unmarkedAnswer =
        [](const QString& opening, const QString& closing) {
            return compose("Envelope sentinels {} … {} not both present in response.", opening, closing);
        },
    .updater = "Sparkle auto-update",
    .setupFailureAdvice = "The app needs to write to system directories. If the installer was not run as a .pkg, "
                          "some features may not work. Re-run the Velmora installer package.",
    .networkSetupAdvice = ", then use 'Network' or 'Bonjour' scan to detect and install the driver.",
    .labelSizesAdvice = "After changing label sizes, remove this printer from Printers & Scanners and add it again to "
                        "see the updated sizes.",
    .pingSilence = "Request timeout",
    .comesBackOnUSB = "",
    .comesBackOnNetwork = "",
    .upload =
        {
            .flushHold = "Holding queue paused 0.3 s after upload (data-flush guard, fast preset)…",
            .flushHoldDone = "Flush hold complete; pause keeper still asserting disable.",
            .keeperStarted =
                [](const QString& names) {
                    return compose("Pause keeper started (re-disabling {} every 1 s).", names);
                },
            .keeperStoppedOnSuccess = "Pause keeper stopped (success path).",
            .keeperStoppedOnFailure = "Pause keeper stopped (failure path).",
            .restartOnUSB = "Phase A — sleeping 6 s for the printer to reboot and re-enumerate on USB…",
            .restartOnNetwork = "Phase A — sleeping 6 s for the printer to reboot and rejoin the network…",
            .versionPolls = "Phase B — polling envelope ALLCONFIG (8 attempts × 3 s = 24 s max, fast preset)…",
            .loaderAnswer = [](const QString& text,
                               bool isError) { return "  bootloader: " + text + (isError ? "  ⚠ error marker" : ""); },
            .rejected = [](const QStringList& blocks) { return "Upload rejected by bootloader: " + blocks.join(' '); },
            .rejectedLine = "❌ Bootloader emitted an error during update — image rejected.",
            .noBytes = "Zero KB",
        },
    .wifi =
        {
            .preflightStart = [](const QString& action) { return compose("Pre-flight ({}) — start", action); },
            .preflightNoUSB = "Pre-flight FAIL: USB device not on bus",
            .preflightQuery = "Pre-flight: querying enveloped ALLCONFIG to verify Wi-Fi capability (3s timeout)…",
            .preflightAnswer =
                [](bool answered, const QString& wifi) {
                    return compose("Pre-flight: enveloped ALLCONFIG ok:{} → WiFi:{}", answered,
                                   wifi.isEmpty() ? "(missing)" : wifi);
                },
            .preflightPassed = "Pre-flight PASS — Wi-Fi feature available, USB connected.",
            .joinHeading = "── performWiFiReconnect ──────────────────────────",
            .freeingUSB = "Killing USB queue backends…",
            .nothingPaused = "Saved 0 queue(s): ",
            .freedWait = "Waiting 1s for backends to settle…",
            .resetting = "Phase 0 — sending WIFI RESET (envelope tag=WIFI-RESET, 20s timeout)…",
            .resetDoneSign = "  waiting for </WIFI-RESET> closing tag as the done-indicator",
            .resetHung =
                "❌ Phase 0 — printer began WIFI RESET but never finished (hung) — stopping; not sending credentials",
            .resetDone =
                [](const QString& serial) {
                    return compose("✓ Phase 0 done — </WIFI-RESET> received, returnedSerial:'{}'", serial);
                },
            .resetUnconfirmed =
                [](const QString& error) {
                    return compose("⚠️ Phase 0 envelope did not complete cleanly: {} — proceeding to Phase 1", error);
                },
            .sendingCredentials =
                [](const QString& batch) { return "Phase 1 — envelope tag=WIFI-CONNECT, sending: " + batch; },
            .credentialsWait = "  waiting for </WIFI-CONNECT> closing tag (20s timeout)",
            .answerHeading = "Phase 1 result:",
            .answerWhole = [](bool whole) { return compose("  envelope ok    : {}", whole); },
            .answerBody = [](const QString& body) { return compose("  body           : '{}'", body); },
            .answerError = [](const QString& error) { return "  envelope error : " + error; },
            .credentialsTaken = "✓ Printer accepted credentials (+OK received).",
            .credentialsRefused = "❌ Printer returned +ERR — credentials rejected.",
            .credentialsUnclear =
                [](const QString& body) {
                    return compose("⚠️ Printer response did not contain +OK — unexpected: '{}'", body);
                },
            .credentialsFailed = "❌ Credential send failed — queues restored.",
            .credentialsAlert =
                [](const std::optional<QString>& error, const QString& body, bool isRefusal, const QString& advice) {
                    const QString detail = error       ? *error
                                           : isRefusal ? "Printer returned +ERR: " + body
                                                       : (body.isEmpty() ? QString("(empty response)") : body);
                    return compose("Failed to send Wi-Fi credentials.\n\nPrinter response: {}\n\n{}", detail, advice);
                },
            .pollError = [](const QString& error) { return "    envelope error: " + error; },
            .exchangeError = [](const QString& error) { return "envelope error: " + error; },
            .joined =
                [](const QString& address, bool dhcp, int attempt) {
                    return compose("✓ Got valid IP '{}' (DHCP={}) on attempt {} — snapshot cached", address, dhcp,
                                   attempt);
                },
            .notJoined = "❌ No valid IP after 8 attempts — queues restored.",
            .recording =
                [](const QString& serial, const QString& address) {
                    return compose("Updating lookup table: WiFi IP {} → {}", serial, address);
                },
            .keptOnDHCP = "Skipping static-IP conversion — printer remains in DHCP mode.",
            .usbFreeAgain = "USB queues restored.",
            .makingQueue =
                [](const QString& model, const QString& address) {
                    return compose("Phase 3 — installing WiFi driver for {} at {}…", model, address);
                },
            .queueMade =
                [](bool made) { return compose("Driver install result: {}", made ? "✓ success" : "❌ failed"); },
            .scanResetting = "▸ Sending WIFI RESET (envelope tag=WIFI-RESET, 20s timeout)…",
            .scanResetBatch = R"(  → !exit / OUT "<WIFI-RESET>" / SERIAL probe / WIFI RESET / OUT "</WIFI-RESET>")",
            .scanResetDone =
                [](const QString& serial) {
                    return compose("✓ WIFI RESET done — </WIFI-RESET> received, returnedSerial:'{}'", serial);
                },
            .scanResetUnconfirmed =
                [](const QString& error) {
                    return compose("⚠️ WIFI RESET envelope did not complete cleanly: {} — proceeding to WIFI SCAN",
                                   error);
                },
            .scanSending = "--- Sending WIFI SCAN (envelope tag=WIFI-SCAN, up to 30s) ---",
            .scanBatch =
                R"(  → <ESC>!exit<CR><LF>OUT "<WIFI-SCAN>"<CR><LF>… WIFI SCAN …<CR><LF>OUT "</WIFI-SCAN>"<CR><LF>)",
            .joinPolls = "Phase 2 — polling WIFI-NET-INFO (envelope tag=WIFI-NET-INFO, 8 attempts × 4s = 32s max)…",
            .joinAttempt =
                [](int attempt, const LoggedReply& reply, const QString& address, const QString& dhcp,
                   const QString& storedSettings, const std::optional<QString>& reading) {
                    return compose("  attempt {}/8 — envelopeOk:{} returnedSerial:'{}' GETIP:'{}' GETDHCP:'{}' "
                                   "GETDHIP:'{}' parsed:{}",
                                   attempt, reply.whole, reply.serial, address, dhcp, storedSettings,
                                   reading.value_or("(nil)"));
                },
            .settingsQuery = "Sending envelope WIFI-NET-INFO (GETIP + GETDHCP + GETDHIP)…",
            .settingsAnswer =
                [](const LoggedReply& reply) {
                    return compose("query envelopeOk:{} returnedSerial:'{}' body:'{}'", reply.whole, reply.serial,
                                   reply.body);
                },
            .settingsRead =
                [](qsizetype count, const QString& address, const QString& dhcp, const QString& stored) {
                    return compose("Parsed {} +OK token(s) — liveIP:'{}' dhcpRaw:'{}' dhipRaw:'{}' dhipHex:[{}]", count,
                                   address, dhcp, stored, hexBytes(stored.toUtf8()));
                },
            .sending =
                [](const QString& tag) { return compose("Sending WIFI command(s) over USB (envelope tag={})…", tag); },
            .sendAnswer =
                [](const LoggedReply& reply) {
                    return compose("WIFI ok:{} returnedSerial:'{}' body:'{}'", reply.whole, reply.serial, reply.body);
                },
            .addressPolls =
                [](const QString& mode) {
                    return compose("{} mode — polling WIFI GETIP (8 attempts × 4s = 32s max)…", mode);
                },
            .addressAttempt =
                [](int attempt, const LoggedReply& reply, const std::optional<QString>& reading) {
                    return compose("  attempt {}/8 — envelopeOk:{} returnedSerial:'{}' body:'{}' parsed:{}", attempt,
                                   reply.whole, reply.serial, reply.body, reading.value_or("(nil)"));
                },
            .scanWhole = [](const QString& serial) { return compose("✓ Envelope OK — returned serial '{}'", serial); },
            .scanOtherSerial =
                [](const QString& returned, const QString& expected) {
                    return compose("⚠️ Envelope serial mismatch (got '{}', expected '{}') — using body anyway for now",
                                   returned, expected);
                },
            .scanUnmarked = "⚠️ Envelope sentinels missing — falling back to raw response",
            .scanFreeingUSB = "▸ Killing USB queue backends…",
            .scanNothingPaused = "ℹ️ No USB CUPS queues found — scanning directly",
            .requeueing =
                [](const QString& address) {
                    return compose("Re-installing WiFi driver to update CUPS URI to socket://{}…", address);
                },
            .relisting = "Refreshing installed printers list (skipDiscovery=true)…",
            .settingsTaken =
                [](const QString& address, const QString& dhcpDigits, bool dhcp, const QString& staticIP,
                   const QString& gateway, const QString& mask) {
                    return compose("Sanitized — liveIP:'{}' dhcp:'{}' (DHCP={}) staticIP:'{}' gw:'{}' mask:'{}'",
                                   address, dhcpDigits, dhcp, staticIP, gateway, mask);
                },
            .settingsKept =
                [](bool dhcp, bool failed, const QString& reason) {
                    return compose("Done — isDHCP:{} loadFailed:{} failReason:{} snapshot cached", dhcp, failed,
                                   reason);
                },
        },
    .usbRelease =
        {
            .queueFreed =
                [](const QString& name) {
                    return compose("  release: queue '{}' will be freed via pkill (no admin auth)", name);
                },
            .noSerial = "  release: no serial number — no backend ended",
            .backendEnded =
                [](const QString& pattern, int exitCode, const QString& output) {
                    return compose("  release: pkill -f '{}' exit={} {}", pattern, exitCode, output);
                },
            .listedQueue =
                [](const QString& queue, const QString& uri) {
                    return compose("USB entry from lookup — queue:'{}' uri:'{}'", queue, uri);
                },
            .noListedQueue = "No USB queue in lookup table — skipping lock release",
            .releasing =
                [](const QString& queue) {
                    return compose("Releasing USB backend for '{}' via pkill (no admin auth)", queue);
                },
            .releaseWait = "pkill sent — sleeping 1.5s for backend to fully exit",
        },
    .ethernet =
        {
            .reading = "Sending DIGNOSTIC batch wrapped in <ETH-DIAG>…</ETH-DIAG> envelope…",
            .readError = [](const QString& error) { return "ETH-DIAG envelope error: " + error; },
            .readAnswer = [](bool ok,
                             const QString& text) { return compose("DIGNOSTIC ok:{} body:'{}'", ok, text.trimmed()); },
            .sent = [](bool ok,
                       const QString& response) { return compose("NET ok:{} response:'{}'", ok, response.trimmed()); },
        },
    .queues =
        {
            .onEngineAlready =
                [](const QString& name) {
                    return compose("{} is already a V2 engine queue — nothing to update.", name);
                },
            .throughDriver =
                [](const QString& key, const QString& obstacle) {
                    return compose("FALLBACK to V1 (vendor PPD) for {}: {}", key, obstacle);
                },
            .engineSilent = "engine not answering on :6311",
            .engineServesOthers =
                [](const QString& served) {
                    return compose("engine answering but not serving it (serving: {})", served);
                },
            .engineQueueMade = [](const QString& name,
                                  const QString& uri) { return compose("V2 queue {} → {}", name, uri); },
            .engineQueueRefused =
                [](const QString& name, int exit, const QString& output) {
                    return compose("IPP queue {} NOT created: lpadmin exit {} — {} — falling back to V1 PPD", name,
                                   exit, output);
                },
            .driverQueueStarted =
                [](const QString& name, const std::optional<QString>& description, const QString& ppd) {
                    return description ? compose("Installing new driver: {} (\"{}\") (V1 vendor PPD {})", name,
                                                 *description, ppd)
                                       : compose("Updating existing driver: {} (V1 vendor PPD {})", name, ppd);
                },
            .driverQueueMade =
                [](const QString& name, const QString& uri) {
                    return compose("PPD queue {} → {} (lpadmin exit 0)", name, uri);
                },
            .driverQueueRefused =
                [](const QString& name, int exit, const QString& missingPPD, const QString& output) {
                    return compose("PPD queue {} NOT created: lpadmin exit {}{} — {}", name, exit,
                                   missingPPD.isEmpty() ? QString() : ", PPD missing at " + missingPPD, output);
                },
        },
    .registry =
        {
            .reportProbe = "UDP-discovery TCP ALLCONFIG probe (enveloped)",
            .probeFailed =
                [](const QString& how, const QString& seconds) {
                    return compose("TCP ALLCONFIG probe: {} after {} s — not retried (R5).", how, seconds);
                },
            .exchangeEnd = [](const QString& name) { return name; },
            .onEngineRenewed =
                [](const QString& label) {
                    return label + " is a V2 engine queue — lookup IP/URI refreshed, CUPS URI left alone.";
                },
            .recorded =
                [](const QString& id, const QString& queue) {
                    return compose("Upserted {} as {} (propertiesVerified=true).", id, queue);
                },
            .placeholder =
                [](const QString& type, const QString& serial, bool propertiesVerified, const QString& wifiEnabled,
                   const QString& ethernetEnabled) {
                    return compose("Placeholder {} entry inserted for {} (propertiesVerified={}, wifiEnabled={}, "
                                   "ethernetEnabled={}).",
                                   type, serial, propertiesVerified, wifiEnabled, ethernetEnabled);
                },
        },
};

}

const SystemWords& SystemWords::forMac() {
    return macWords;
}

}
