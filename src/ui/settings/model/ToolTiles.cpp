#include "ui/settings/model/ToolTiles.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "share/RelayAction.h"
#include "ui/settings/model/NetworkPreflight.h"
#include "ui/settings/model/SampleLabels.h"

namespace corvane {

namespace {

using Tools = const PrinterTools&;
using NetworkPreflight::preflightAndOpenSetup;
using SampleLabels::openSamplePDFInBrowser;

void send(Tools tools, const QString& line, const QString& message) {
    tools.routing->sendPrinterCommand(line + "\r\n", message);
}

void confirmDelete(Tools tools) {
    tools.queue->askToDelete();
}

void confirmFactoryReset(Tools tools) {
    tools.window->confirm("This will reset all printer settings to factory defaults. This action cannot be undone.",
                          [tools] { send(tools, "INITIALPRINTER", "Factory reset command sent."); });
}

void identify(Tools tools) {
    tools.routing->sendPrinterCommand(identifyPrinterSequence(),
                                      "Identify sequence sent — printer will beep and flash 3 times.");
}

constexpr ToolMenuItem calibrationModes[] = {
    {"Auto Calibrate All Type (default)",
     [](Tools tools) { send(tools, "AUTODETECT", "Auto-calibration command sent."); }},
    {"Calibrate Gap Label", [](Tools tools) { send(tools, "GAPDETECT", "Gap calibration command sent."); }},
    {"Calibrate Black Mark Label",
     [](Tools tools) { send(tools, "BLINEDETECT", "Black-mark calibration command sent."); }},
    {"Calibrate 6\" Gap Label",
     [](Tools tools) { send(tools, "GAPDETECT 1200, 28", "6\" gap calibration command sent."); }},
};

constexpr ToolMenuItem sampleSizes[] = {
    {"4x6\" Label (default)", [](Tools tools) { openSamplePDFInBrowser(tools.window, SampleLabels::large); }},
    {"2.25x1.25\" Label", [](Tools tools) { openSamplePDFInBrowser(tools.window, SampleLabels::small); }},
};

constexpr ToolTile tiles[] = {
    {.number = 1,
     .icon = "pencil",
     .label = "Rename\nPrinter",
     .help = "Change the printer's display name on this <computer>. Useful when you have multiple identical printers "
             "and need "
             "to tell them apart in the Print dialog.",
     .driverlessHelp = "Unavailable for a direct Bluetooth connection — there's no print queue to rename. Install a "
                       "Bluetooth driver to enable this.",
     .action = [](Tools tools) { tools.queue->openRename(); }},
    {.number = 2,
     .icon = "ruler",
     .label = "Calibrate\nLabel",
     .help = "Feeds a few labels and measures the gap between them. Run this after loading a new label roll, "
             "especially when switching to a different size. Tap the ▼ in the top-left corner to pick a specific "
             "calibration mode for black-mark labels or non-standard sizes.",
     .requiresConnection = true,
     .relayAction = RelayAction::calibrate,
     .action = calibrationModes[0].action,
     .menuHelp = "Choose a calibration mode",
     .menu = calibrationModes},
    {.number = 3,
     .icon = "doc.text",
     .label = "Print\nConfiguration",
     .help = "Prints a self-test sheet showing the printer's settings, firmware version, and serial number.",
     .requiresConnection = true,
     .relayAction = RelayAction::printConfig,
     .action =
         [](Tools tools) { send(tools, RelayAction::printConfigCommand, "Configuration page sent to printer."); }},
    {.number = 4,
     .icon = "printer",
     .label = "Print\nSample Label",
     .help = "Opens a sample label in your default web browser. Use the browser's File → Print menu to send it to any "
             "Velmora printer. Tap the ▼ in the top-left corner to pick a different label size.",
     .action = sampleSizes[0].action,
     .menuHelp = "Choose a label size to print",
     .menu = sampleSizes},
    {.number = 5,
     .icon = "ruler",
     .label = "Label\nSize",
     .help = "Choose which label sizes this printer offers and create custom sizes. Other computers and phones "
             "printing through Corvane see exactly this list.",
     .requiresOwnPrinter = true,
     .action = [](Tools tools) { tools.window->setShowLabelSize(true); }},
    {.number = 6,
     .icon = "speaker.wave.2",
     .label = "Identify\nPrinter",
     .help = "Plays a 3-cycle attention sequence — six short beeps with the front-panel LEDs flashing in sync over "
             "about 3 seconds. Tap this when several printers are connected and you need to find which driver instance "
             "connects to which physical printer.",
     .requiresConnection = true,
     .relayAction = RelayAction::identify,
     .action = identify},
    {.number = 7,
     .icon = "terminal",
     .label = "Raw Print\nZPL/TSPL",
     .help = "Open a window for sending raw printer commands directly to this printer. Upload one or more files (any "
             "size, any encoding) or type / paste commands in the text area. Useful for testing ZPL, TSPL, or any "
             "other supported printer language.",
     .requiresConnection = true,
     .relayAction = RelayAction::raw,
     .action = [](Tools tools) { tools.rawPrint->openAfresh(); }},
    {.number = 8,
     .icon = "trash",
     .label = "Delete\nPrinter",
     .help = "Removes the printer from this <computer>. The printer hardware is unaffected; it can be re-added "
             "automatically "
             "and manually.",
     .driverlessHelp = "Unavailable for a direct Bluetooth connection — there's no installed print queue to remove. "
                       "Just close this window to disconnect.",
     .action = confirmDelete},
    {.number = 9,
     .icon = "bolt",
     .label = "Power Supply\nTest",
     .help = "Prints a solid dark label. With a supported power adapter, it prints completely; a partial print usually "
             "means the adapter is underpowered, especially a third-party power adapter. Non-Velmora labels or an "
             "uncalibrated printer can produce the same partial result.",
     .requiresConnection = true,
     .relayAction = RelayAction::powerTest,
     .action = [](Tools tools) { tools.powerTest->setShown(true); }},
    {.number = 10,
     .icon = "arrow.clockwise",
     .label = "Restart\nPrinter",
     .help = "Reboots the printer remotely. Try this first if the printer is unresponsive. A full power cycle (unplug "
             "and replug the power cable) is always the most effective way to clear printer issues.",
     .requiresConnection = true,
     .relayAction = RelayAction::restart,
     .action = [](Tools tools) { tools.routing->sendRawCommand(restartCommand(), "Restart command sent."); }},
    {.number = 11,
     .icon = "arrow.counterclockwise",
     .label = "Factory\nReset",
     .help = "Erases all printer settings and returns the printer to factory defaults. Use only as a last resort. "
             "Label calibration may be needed afterward; Wi-Fi, Ethernet, and Bluetooth connections are generally "
             "unaffected, with rare exceptions.",
     .requiresConnection = true,
     .requiresOwnPrinter = true,
     .action = confirmFactoryReset},
    {.number = 12,
     .icon = "arrow.down.doc",
     .label = "Firmware\nUpload",
     .help = "Sends a new firmware file to the printer. Use only when you have a firmware file and step-by-step "
             "instructions for installing it.",
     .driverlessHelp = "Unavailable over a direct Bluetooth connection — firmware upload needs USB. Connect the "
                       "printer by USB to update firmware.",
     .requiresConnection = true,
     .requiresOwnPrinter = true,
     .action = [](Tools tools) { tools.window->uploadFirmware(); }},
    {.number = 13,
     .icon = "wifi",
     .label = "WiFi\nSetup",
     .help = "Connects the printer to a Wi-Fi network. Plug the printer into this <computer> with USB first, then "
             "choose one "
             "of two options: (1) use this <computer>'s current Wi-Fi connection (only if your <computer> is on "
             "Wi-Fi), or (2) enter "
             "the Wi-Fi SSID and password manually.",
     .requiresOwnPrinter = true,
     .interface = ToolTile::Interface{u'W', &PrinterLookupEntry::wifiEnabled},
     .action = [](Tools tools) { preflightAndOpenSetup(tools.window, MoreSettingsModel::Interface::wifi); }},
    {.number = 14,
     .icon = "network",
     .label = "Ethernet\nSetup",
     .help =
         "Sets the printer's wired network address (DHCP or static IP). You can also run a ping IP address test "
         "against the printer to make sure your <computer> can connect to it. Use this for printers connected with an "
         "Ethernet cable.",
     .requiresOwnPrinter = true,
     .interface = ToolTile::Interface{u'E', &PrinterLookupEntry::ethernetEnabled},
     .action = [](Tools tools) { preflightAndOpenSetup(tools.window, MoreSettingsModel::Interface::ethernet); }},
    {.number = 15,
     .icon = "dot.radiowaves.left.and.right",
     .label = "Bluetooth\nSetup",
     .help = "Set up the printer over Bluetooth. Choose \"Set Up & Connect\" the first time (pairs with PIN <pairing "
             "PIN> and installs the print queue), or \"Repair Connection\" if it's already paired but not printing "
             "(checks the link, then re-pairs only if it's silent).",
     .requiresOwnPrinter = true,
     .interface = ToolTile::Interface{u'P', &PrinterLookupEntry::bluetoothEnabled, "Bluetooth"},
     .action = [](Tools tools) { tools.bluetooth->showActionChoice(); }},
    {.number = 16,
     .icon = "star",
     .label = "Leave a\nReview",
     .help = "Opens a star-rating dialog so you can tell us how the printer is working out. Tap a star count to send "
             "your rating to our team.",
     .action = [](Tools tools) { tools.review->open(); }},
};

bool has(const PrinterTarget& target, const ToolTile::Interface& interface) {
    if (interface.connectionType && target.printer.connectionType == interface.connectionType)
        return true;
    if (target.printer.serialNumber.toUpper().endsWith(interface.serialEnding))
        return true;
    const auto entry = target.matchingLookupEntry();
    return entry && (*entry.*interface.enabled).toUpper() == u"YES";
}

bool shareTileDisabled(const ToolTile& tile, const CommandRouting& routing) {
    return routing.isSharedIPP() &&
           (tile.requiresOwnPrinter || (tile.relayAction && !routing.shareAllows(tile.relayAction)));
}

}

bool ToolTile::isEnabled(const PrinterTools& tools) const {
    const PrinterTarget& target = tools.window->target;
    if ((driverlessHelp && target.isDriverlessBluetooth()) || (requiresConnection && !target.printerReady()))
        return false;
    return (!interface || has(target, *interface)) && !shareTileDisabled(*this, *tools.routing);
}

QString ToolTile::tooltip(const PrinterTarget& target) const {
    if (driverlessHelp && target.isDriverlessBluetooth())
        return driverlessHelp;
    return SystemWords::here().withComputer(help).replace("<pairing PIN>",
                                                          target.services.runtime.configuration.pairingPIN);
}

std::span<const ToolTile> toolTiles() {
    return tiles;
}

}
