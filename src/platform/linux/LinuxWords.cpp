#include "platform/SystemWords.h"

namespace corvane {

namespace {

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
};

}

const SystemWords& SystemWords::forLinux() {
    return linuxWords;
}

}
