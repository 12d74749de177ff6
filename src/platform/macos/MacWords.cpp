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
};

}

const SystemWords& SystemWords::forMac() {
    return macWords;
}

}
