#include "platform/SystemWords.h"

#include "kit/ForeignWords.h"
#include "kit/Printing.h"

namespace corvane::test {

namespace {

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
    &SystemWords::agentStart,       &SystemWords::reinstallAdvice,
    &SystemWords::labelSizesAdvice, &SystemWords::pairingCall,
    &SystemWords::inquiryCall,      &SystemWords::removalCall,
    &SystemWords::removalMissing,   &SystemWords::removalMissingShortly,
    &SystemWords::ppdGenerator,     &SystemWords::serviceBrowser,
    &SystemWords::updater,          &SystemWords::serviceDiscovery,
    &SystemWords::strayWatch,       &SystemWords::networkSetupAdvice,
};

/// Linux speaks of this computer and its own tools; a Mac keeps the words that it has always shown.
TEST(SystemWords, LinuxNamesNoMacAndTheMacKeepsItsWords) {
    for (const auto word : everyWord) {
        EXPECT_THAT(QString::fromUtf8(SystemWords::forLinux().*word), NamesNoMac());
        EXPECT_STRNE(SystemWords::forMac().*word, nullptr);
    }
    EXPECT_EQ(&SystemWords::here(), &SystemWords::forLinux());

    const SystemWords& mac = SystemWords::forMac();
    EXPECT_STREQ(mac.labelSizesAdvice, "After changing label sizes, remove this printer from Printers & Scanners and "
                                       "add it again to see the updated sizes.");
    EXPECT_STREQ(mac.reinstallAdvice,
                 "If the installer was not run as a .pkg, some features may not work. Re-run the Velmora installer "
                 "package.");
    EXPECT_EQ(mac.withComputer("Open the firmware upload dialog on your <computer>."),
              "Open the firmware upload dialog on your Mac.");
    EXPECT_EQ(SystemWords::forLinux().withComputer("Plug it into this <computer>; <computer>'s"),
              "Plug it into this computer; computer's");
}

/// The advice that a Debian user is given can be followed there: the package, CUPS and the groups.
TEST(SystemWords, LinuxAdviceNamesWhatADebianUserCanDo) {
    const SystemWords& here = SystemWords::forLinux();
    EXPECT_THAT(QString(here.reinstallAdvice), testing::AllOf(HasText("apt install --reinstall"), HasText("lpadmin")));
    EXPECT_THAT(QString(here.labelSizesAdvice), HasText("Corvane makes this printer's CUPS queues again"));
    EXPECT_THAT(QString(here.bluetoothBlocked), HasText("adduser $USER bluetooth"));
}

}

}
