#include "core/Compose.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

/// Whether the printer's answer came whole, and the serial that it gave.
QString answerWords(const LoggedReply& reply) {
    const QString serial = reply.serial.isEmpty() ? QString("no serial") : "serial '" + reply.serial + "'";
    return compose("the printer {} ({})", reply.whole ? "answered in full" : "did not answer in full", serial);
}

QString readingWords(const std::optional<QString>& address) {
    return address ? "address " + *address : QString("no address yet");
}

QString answerWithBody(const LoggedReply& reply) {
    return compose("{}: '{}'", answerWords(reply), reply.body);
}

// BlueZ lets the members of the bluetooth group use it; CUPS makes queues by itself for printers that it finds; the
// user's service manager runs the engine and the Bluetooth agent as user services.
constexpr SystemWords linuxWords{
    .computer = "computer",
    .computerTitle = "Computer",
    .system = "Linux",
    .bluetoothStack = "BlueZ",
    .bluetoothLibrary = "BlueZ",
    .pairingCall = "BlueZ Device1.Pair",
    .inquiryCall = "a BlueZ discovery (the adapter is not powered on)",
    .removalCall = "Adapter1.RemoveDevice",
    .removalMissing = "BlueZ does not know the device",
    .removalMissingShortly = "BlueZ does not know the device",
    .bluetoothSettings = "your desktop's Bluetooth settings",
    .pairingPlace = "your desktop's Bluetooth settings",
    .pairingSettingsOwner = "",
    .forgetShortly = "Open your desktop's Bluetooth settings and remove <device>",
    .forgetSteps = "In your desktop's Bluetooth settings, find <device> and remove it.",
    .pairSteps = "Still in Bluetooth settings, find <device> among the devices nearby and choose it to pair.",
    .bluetoothPermission = "the bluetooth group (sudo adduser $USER bluetooth, then log in again)",
    .bluetoothBlocked = "The system's Bluetooth service refuses this account, so prints to Bluetooth printers can't be "
                        "delivered. Join the bluetooth group (sudo adduser $USER bluetooth), log in again, then print "
                        "again.",
    .settingsButton = "Open Bluetooth Settings",
    .passwordStore = "NetworkManager",
    .passwordBlocked = "blocked",
    .passwordNotice = "password",
    .wifiPasswordWithheld = "NetworkManager did not hand out this network's password — use Option 2 below.",
    .queueMaker = "CUPS",
    .ppdGenerator = "CUPS's driverless",
    .serviceBrowser = "Avahi",
    .serviceDiscovery = "DNS-SD",
    .strayWatch = "for 120 s Corvane removes any second queue that CUPS makes for it by itself",
    .backgroundAgent = "user service",
    .agentStart = "start",
    .updater = "updates of the package",
    .reinstallAdvice = "If Corvane was not installed from its Debian package, some features may not work. Run "
                       "scripts/run in its source tree, which builds the package and installs it again (or, in "
                       "build/release there, sudo apt install --reinstall ./corvane_*.deb), and make sure that you "
                       "belong to the lpadmin group (sudo adduser $USER lpadmin, then log in again).",
    .networkSetupAdvice = ": Corvane finds it there by itself and installs the driver.",
    .labelSizesAdvice = "When you close this window, Corvane makes this printer's CUPS queues again so that they offer "
                        "the updated sizes. Open the print dialog again to see them.",
    .upload =
        {
            .flushHold = "The queues stay paused 0.3 s more while the printer takes in the last bytes…",
            .flushHoldDone = "The printer has taken in the last bytes; Corvane still keeps the queues paused.",
            .keeperStarted =
                [](const QString& names) {
                    return compose("Corvane keeps {} paused until the upload ends: every 1 s it pauses them again, "
                                   "whoever resumed them, so that no job reaches the printer meanwhile.",
                                   names);
                },
            .keeperStoppedOnSuccess = "The upload succeeded: Corvane no longer keeps the queues paused.",
            .keeperStoppedOnFailure = "The upload failed: Corvane no longer keeps the queues paused.",
            .restartOnUSB = "Waiting 6 s while the printer restarts and comes back on USB…",
            .restartOnNetwork = "Waiting 6 s while the printer restarts and joins the network again…",
            .versionPolls = "Asking the printer for its settings report, which names the firmware that it runs now (up "
                            "to 8 times, 3 s apart, 24 s at most)…",
        },
    .wifi = {
        .joinPolls = "Phase 2 — asking the printer every 4 s for the address with which it joined the network "
                     "(WIFI-NET-INFO, 8 times, 32 s at most)…",
        .joinAttempt =
            [](int attempt, const LoggedReply& reply, const QString& address, const QString& dhcp,
               const QString& storedSettings, const std::optional<QString>& reading) {
                return compose("  attempt {}/8 — {}: address '{}', DHCP '{}', stored settings '{}' → {}", attempt,
                               answerWords(reply), address, dhcp, storedSettings, readingWords(reading));
            },
        .settingsQuery = "Asking the printer for its Wi-Fi address, its DHCP setting and its stored static "
                         "settings (WIFI-NET-INFO)…",
        .settingsAnswer = answerWithBody,
        .sending =
            [](const QString& tag) { return compose("Sending the Wi-Fi settings to the printer over USB ({})…", tag); },
        .sendAnswer = answerWithBody,
        .addressPolls =
            [](const QString& mode) {
                return compose("{} mode — asking the printer every 4 s for its Wi-Fi address (WIFI GETIP, 8 times, "
                               "32 s at most)…",
                               mode);
            },
        .addressAttempt =
            [](int attempt, const LoggedReply& reply, const std::optional<QString>& reading) {
                return compose("  attempt {}/8 — {} → {}", attempt, answerWithBody(reply), readingWords(reading));
            },
        .scanWhole =
            [](const QString& serial) { return compose("✓ The printer answered in full (serial '{}')", serial); },
        .scanOtherSerial =
            [](const QString& returned, const QString& expected) {
                return compose("⚠️ The answer names serial '{}', not '{}' — its networks are listed all the same",
                               returned, expected);
            },
        .scanUnmarked = "⚠️ The printer's answer lacks the marks that begin and end it — reading it as it came",
    },
    .registry = {
        .recorded =
            [](const QString& id, const QString& queue) {
                return compose("Recorded {} in the printer list with queue {}, its settings report read.", id, queue);
            },
        .placeholder =
            [](const QString& type, const QString& serial, bool propertiesVerified, const QString& wifiEnabled,
               const QString& ethernetEnabled) {
                return compose("Placeholder {} entry recorded for {} (settings report read: {}, Wi-Fi on: '{}', "
                               "Ethernet on: '{}').",
                               type, serial, propertiesVerified ? "yes" : "no", wifiEnabled, ethernetEnabled);
            },
    },
};

}

const SystemWords& SystemWords::forLinux() {
    return linuxWords;
}

}
