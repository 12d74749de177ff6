#include "core/Compose.h"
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
    .settingsButton = "Open System Settings",
    .passwordStore = "keychain",
    .passwordBlocked = "blocked (Sequoia+)",
    .passwordNotice = "Sequoia",
    .wifiPasswordWithheld = "macOS Sequoia prevents automatic password retrieval — use Option 2 below.",
    .queueMaker = "macOS",
    .ppdGenerator = "Apple's ipp2ppd",
    .serviceBrowser = "dns-sd",
    .serviceDiscovery = "Bonjour",
    .strayWatch = "watching for macOS strays for 120 s",
    .backgroundAgent = "LaunchAgent",
    .agentStart = "bootstrap",
    .updater = "Sparkle auto-update",
    .reinstallAdvice = "If the installer was not run as a .pkg, some features may not work. Re-run the Velmora "
                       "installer package.",
    .networkSetupAdvice = ", then use 'Network' or 'Bonjour' scan to detect and install the driver.",
    .labelSizesAdvice = "After changing label sizes, remove this printer from Printers & Scanners and add it again to "
                        "see the updated sizes.",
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
        },
    .wifi = {
        .joinPolls = "Phase 2 — polling WIFI-NET-INFO (envelope tag=WIFI-NET-INFO, 8 attempts × 4s = 32s max)…",
        .joinAttempt =
            [](int attempt, const LoggedReply& reply, const QString& address, const QString& dhcp,
               const QString& storedSettings, const std::optional<QString>& reading) {
                return compose(
                    "  attempt {}/8 — envelopeOk:{} returnedSerial:'{}' GETIP:'{}' GETDHCP:'{}' GETDHIP:'{}' parsed:{}",
                    attempt, reply.whole, reply.serial, address, dhcp, storedSettings, reading.value_or("(nil)"));
            },
        .settingsQuery = "Sending envelope WIFI-NET-INFO (GETIP + GETDHCP + GETDHIP)…",
        .settingsAnswer =
            [](const LoggedReply& reply) {
                return compose("query envelopeOk:{} returnedSerial:'{}' body:'{}'", reply.whole, reply.serial,
                               reply.body);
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
    },
    .registry = {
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
