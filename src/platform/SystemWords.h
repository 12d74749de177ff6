/// The words in which the windows and the logs name this system's own things: the computer, the program that keeps
/// background processes running, the settings where printers, Bluetooth and Wi-Fi passwords live, and how a damaged
/// installation is mended. The texts are written once, above the platform; each system fills in its own words.
/// Constant, so any thread.
#pragma once

#include "platform/BluetoothRadio.h"
#include "platform/LogWords.h"

#include <QString>

namespace corvane {

struct SystemWords {
    /// What its user calls this computer, in lower case where the language allows: "this Mac", "this computer".
    const char* computer;
    /// The same at the start of a sentence or in a label: "Mac IP", "Computer IP".
    const char* computerTitle;
    /// The operating system, for logs.
    const char* system;

    /// Who pairs Bluetooth devices, and what the Bluetooth self-test asks.
    const char* bluetoothStack;
    const char* bluetoothLibrary;
    /// What the debug lines of Bluetooth pairing call the system's calls: to pair, to search for devices, to forget
    /// one, and why a device could not be forgotten, at length and shortly.
    const char* pairingCall;
    const char* inquiryCall;
    const char* removalCall;
    const char* removalMissing;
    const char* removalMissingShortly;
    /// Where the user pairs and forgets a Bluetooth device by hand.
    const char* bluetoothSettings;
    /// Where the devices to pair are listed, and the system's name when a text puts it before that place.
    const char* pairingPlace;
    const char* pairingSettingsOwner;
    /// Steps in those settings that name the printer as `deviceMark`: forgetting it, in a clause and in sentences.
    const char* forgetShortly;
    const char* forgetSteps;
    const char* pairSteps;
    /// What lets Corvane use Bluetooth, as a place: "Allow it in …"; and what the banner says when Corvane may not use
    /// it. A system whose `bluetoothRemedy` tells why leaves them empty: its words do not fit a place.
    const char* bluetoothPermission;
    const char* bluetoothBlocked;
    /// Why Bluetooth cannot be used and what to do about it, as a sentence without its end, which the caller adds
    /// (", then try again."); null where the system names only the place that lets it.
    QString (*bluetoothRemedy)(BluetoothBlock block);
    /// The button on that banner, which opens the system's settings.
    const char* settingsButton;

    /// Who keeps the Wi-Fi passwords, and the word for a system that will not hand one out.
    const char* passwordStore;
    const char* passwordBlocked;
    const char* passwordNotice; // What the log calls the notice that says so.
    /// Why "use this computer's network" could not take its password.
    const char* wifiPasswordWithheld;
    /// Why "use this computer's network" found no network to pass on, and what to do instead.
    const char* noComputerWiFi;

    /// Who makes print queues for printers by itself, beside Corvane's own; what builds a driverless printer's PPD
    /// when CUPS would not; what the logs call looking for printers by Bonjour.
    const char* queueMaker;
    const char* ppdGenerator;
    const char* serviceBrowser;
    /// What the discovery and advertising logs call finding printers by their announcements on the network, and
    /// announcing the engine's printers there.
    const char* serviceDiscovery;
    /// What the engine's queue keeper does for two minutes after a USB printer arrives, as a clause.
    const char* strayWatch;
    /// What the service manager keeps running for Corvane, and how the log tells the exit `status` of starting it.
    const char* backgroundAgent;
    QString (*agentStarted)(int status);
    /// The link over which a print job goes to a Bluetooth Classic printer, in a log line.
    const char* classicLink;
    /// Why a printer's answer to a framed command is not taken whole: it lacks the `opening` or `closing` mark.
    QString (*unmarkedAnswer)(const QString& opening, const QString& closing);
    /// What keeps Corvane up to date once the terms are accepted.
    const char* updater;
    /// Why setting up a printer's queue can fail, and what the user should do: the rights that it needs, and how an
    /// installation that lacks a part is mended.
    const char* setupFailureAdvice;
    /// How a printer on the Wi-Fi network gets its queue, after "Connect the printer to your WiFi network first".
    const char* networkSetupAdvice;
    /// What a user should do so that the print dialogs offer the label sizes just chosen.
    const char* labelSizesAdvice;
    /// What the system's ping prints when nothing answers, as the Ping tab's tip quotes it.
    const char* pingSilence;
    /// What the question before removing a printer's queue adds when the printer comes back by itself at once: it is
    /// plugged in, or it answers on the network. Empty where the question has always been asked without it.
    const char* comesBackOnUSB;
    const char* comesBackOnNetwork;

    /// The log lines of the firmware upload, the Wi-Fi and Ethernet set-ups and the printer list.
    UploadLogWords upload;
    WiFiLogWords wifi;
    USBReleaseLogWords usbRelease;
    EthernetLogWords ethernet;
    QueueLogWords queues;
    RegistryLogWords registry;

    static constexpr char deviceMark[] = "<device>";
    /// A text of a table, which cannot call for words, names this computer as "<computer>".
    static constexpr char computerMark[] = "<computer>";
    [[nodiscard]] QString withComputer(const char* text) const;

    /// This build's words.
    [[nodiscard]] static const SystemWords& here();

    /// Each system's, whichever this build is: for tests.
    [[nodiscard]] static const SystemWords& forLinux();
    [[nodiscard]] static const SystemWords& forMac();
};

}
