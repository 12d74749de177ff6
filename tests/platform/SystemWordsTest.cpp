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

/// A log line of the upload, the Wi-Fi set-up or the printer list, drawn from one system's words with fixed values, and
/// what a Mac's log has always said there.
struct LoggedLine {
    QString (*draw)(const SystemWords&);
    const char* onMac;
};

const LoggedReply wholeAnswer{true, "SN1", "+OK=10.0.0.7"};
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
    {[](const SystemWords& w) { return w.registry.recorded("SN1:WiFi", "Velmora_SN1"); },
     "Upserted SN1:WiFi as Velmora_SN1 (propertiesVerified=true)."},
    {[](const SystemWords& w) { return w.registry.placeholder("WiFi", "SN1", false, "1", "0"); },
     "Placeholder WiFi entry inserted for SN1 (propertiesVerified=false, wifiEnabled=1, ethernetEnabled=0)."},
};

/// A Mac's logs keep each line as its users know it, with the values in their places; Linux says the same in its own
/// words.
TEST(SystemWords, AMacLogsItsLinesAsAlwaysAndLinuxInWords) {
    for (const LoggedLine& line : loggedLines) {
        const QString onLinux = line.draw(SystemWords::forLinux());
        EXPECT_EQ(line.draw(SystemWords::forMac()), QString::fromUtf8(line.onMac));
        EXPECT_NE(onLinux, QString::fromUtf8(line.onMac));
        EXPECT_THAT(onLinux, NamesNoMac());
    }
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
