/*
 * Decides whether the network set-up sheet may open, and explains in an alert when it may not. The
 * cable is looked for first, then the registry is asked whether the interface is known to be
 * missing. Both interfaces go through the same check, with a NetworkFeature naming the fields to
 * read.
 */
#include "ui/settings/model/NetworkPreflight.h"

#include "core/Compose.h"

#include <QRegularExpression>

namespace corvane {

namespace {

// The member pointers choose which registry fields are read, so a single function can judge either
// interface.
struct NetworkFeature {
    const char* name;
    QChar serialEnding; // Of a printer that was sold with it.
    QString PrinterLookupEntry::*enabled;
    QString PrinterLookupEntry::*mac;
};

constexpr NetworkFeature wifi{"WiFi", u'W', &PrinterLookupEntry::wifiEnabled, &PrinterLookupEntry::wifiMAC};
constexpr NetworkFeature ethernet{"Ethernet", u'E', &PrinterLookupEntry::ethernetEnabled,
                                  &PrinterLookupEntry::ethernetMAC};

// Every sign must agree before the interface is ruled out: an entry, the serial's ending, a stored
// "NO" and no real MAC address. If one is lacking, the user may go on.
bool isKnownToBeMissing(const NetworkFeature& feature, const PrinterTarget& target) {
    const auto entry = target.matchingLookupEntry();
    return entry && target.printer.serialNumber.toUpper().endsWith(feature.serialEnding) &&
           (*entry.*feature.enabled).toUpper() == u"NO" && !NetworkPreflight::isRealMacAddress(*entry.*feature.mac);
}

}

bool NetworkPreflight::isRealMacAddress(const QString& text) {
    // Separators go first, so "00:00:00:00:00:00" becomes twelve zeros and is refused, while
    // "00-00-00-00-00-01" has eleven zeros among twelve characters and passes. Shorter text is
    // refused by its length.
    const QString digits = text.trimmed().remove(QRegularExpression("[-:.]"));
    return digits.size() >= 12 && digits.count(u'0') < digits.size();
}

// The window is passed as a shared pointer by value, so it outlives the wait for the USB search.
// If it was closed meanwhile, openNetworkSetup does nothing.
QCoro::Task<> NetworkPreflight::preflightAndOpenSetup(std::shared_ptr<MoreSettingsModel> window,
                                                      MoreSettingsModel::Interface interface) {
    const NetworkFeature& feature = interface == MoreSettingsModel::Interface::wifi ? wifi : ethernet;
    if (!co_await window->target.services.printerManager.findUSBPrinter(window->printer().serialNumber)) {
        window->showPreflight("USB Cable Required",
                              "You must connect the printer to this computer via a USB cable before you can continue.");
    } else if (isKnownToBeMissing(feature, window->target)) {
        window->showPreflight(compose("{} Not Available", feature.name),
                              compose("{} feature is not available for this printer. Delete the driver and power-cycle "
                                      "the printer, then try again.",
                                      feature.name),
                              MoreSettingsModel::AfterPreflight::closeWindow);
    } else {
        window->openNetworkSetup(interface);
    }
}

}
