/*
 * Ties the parts of one settings window together: the printer's record, the configuration shown,
 * the staged edits, the alerts and the network sheet. Newer records enter through adoptLatest and
 * are passed on to the collaborators, which hold their own. While the window is open, its
 * configuration and tab are copied to the mirrors for support. m_isOpen governs this:
 * windowAppeared sets it, windowClosed clears it, and most of the steps that reach outside test it
 * first.
 */
#include "ui/settings/model/MoreSettingsModel.h"

#include "core/Text.h"
#include "registry/PrinterLookupTable.h"
#include "support/MirroredStates.h"
#include "ui/settings/model/FieldEditorModel.h"

namespace corvane {

// The members are built in the order of their declaration: the target, then the configuration made
// from it, then the edits, which need both. Another order in the class would hand over something
// not yet built.
MoreSettingsModel::MoreSettingsModel(AppServices services, InstalledPrinter printer)
    : m_target{services, std::move(printer)},
      configuration(std::make_shared<LiveConfiguration>(target)),
      edits(std::make_shared<StagedEdits>(target, configuration)) {
    connect(configuration.get(), &ViewModel::changed, this, &MoreSettingsModel::mirrorToSupport);
}

void MoreSettingsModel::adoptLatest(const InstalledPrinter& printer) {
    // An unchanged record ends here, so bringing the window forward again does not cause needless
    // signals.
    if (printer == m_target.printer)
        return;
    // The public target is a reference to this member and shows the new record at once. The
    // collaborators do not, and must be told one by one.
    m_target.printer = printer;
    configuration->adoptLatest(printer);
    edits->adoptLatest(printer);
    emit changed();
}

QString MoreSettingsModel::effectiveDisplayName() const {
    return m_liveDisplayName.isEmpty() ? printer().displayName : m_liveDisplayName;
}

// A printer named Desk with serial 123 gives "Settings: Desk / SN#: 123". A blank serial drops the
// whole second part.
QString MoreSettingsModel::headerTitle() const {
    const QString serial = trimmedBlanks(printer().serialNumber);
    return "Settings: " + effectiveDisplayName() + (serial.isEmpty() ? QString() : " / SN#: " + serial);
}

void MoreSettingsModel::selectTab(Tab tab) {
    if (tab == m_selectedTab)
        return;
    change(m_selectedTab, tab);
    // Follows the change, so that support gets the new tab. The configuration is asked last, and
    // mirrors itself again if it then signals a change.
    mirrorToSupport();
    if (tab == Tab::settings)
        configuration->tabAppeared();
}

// Ignored once the window is closed: windowClosed has already dismissed the alert by then, and
// nothing would release an action stored later.
void MoreSettingsModel::confirm(const QString& message, std::function<void()> action) {
    if (m_isOpen) {
        confirmation.show({"Confirm Action",
                           message,
                           {AlertButton::cancel(), {"Proceed", AlertButton::Role::destructive, std::move(action)}}});
    }
}

void MoreSettingsModel::showResult(const QString& message) {
    resultAlert.show({"Result", message});
}

// The window closes when OK is pressed, not when the alert appears, so the message can be read
// first.
void MoreSettingsModel::showPreflight(const QString& title, const QString& message, AfterPreflight after) {
    const auto acknowledge = [this, after] {
        if (after == AfterPreflight::closeWindow)
            closeSheet();
    };
    preflightAlert.show({title, message, {{"OK", AlertButton::Role::preferred, acknowledge}}});
}

// Only to be called while a field is being edited, because the editing field's value is taken
// without a test. The editor gets the configuration of this moment.
std::shared_ptr<FieldEditorModel> MoreSettingsModel::makeFieldEditor() const {
    const TSPLSettingsWriter::Printer current{target.dpi(), configuration->allConfig()};
    return std::make_shared<FieldEditorModel>(edits->editingField().value().kind, current, edits);
}

void MoreSettingsModel::openNetworkSetup(Interface interface) {
    if (!m_isOpen)
        return;
    const bool isWifi = interface == Interface::wifi;
    const QString& serial = printer().serialNumber;
    // The USB entry is preferred, and the entry of the interface itself is only the fallback. For
    // Wi-Fi the address is left empty, as the record's address is that of the present connection.
    auto entry = target.services.lookupTable.find(serial, "USB");
    if (!entry)
        entry = target.services.lookupTable.find(serial, isWifi ? "WiFi" : "LAN");

    UnsetPrinter unset{.model = printer().model,
                       .connectionType = isWifi ? "WiFi" : "Ethernet",
                       .serialNumber = serial,
                       .ipAddress = isWifi ? QString() : printer().ipAddress};
    // The set-up runs over USB, so it is most often opened from the USB queue, which has no address: the printer's
    // Ethernet entry knows the one that it has now, which the sheet shows as its current address.
    if (!isWifi && unset.ipAddress.isEmpty()) {
        if (const auto wired = target.services.lookupTable.find(serial, "LAN"))
            unset.ipAddress = wired->ipAddress;
    }
    // With no entry at all the MAC address stays unset and the sheet still opens.
    if (entry)
        unset.macAddress = isWifi ? entry->wifiMAC : entry->ethernetMAC;
    target.services.mirrors.openReconnectInfo.set(
        ReconnectSheetInfo{serial, unset.model, unset.connectionType, unset.ipAddress, unset.macAddress});
    change(m_networkSetup, unset);
}

void MoreSettingsModel::closeNetworkSetup() {
    // Makes the call harmless when no sheet is open, which windowClosed relies on.
    if (!m_networkSetup)
        return;
    change(m_networkSetup, std::nullopt);
    target.services.mirrors.openReconnectInfo.clear();
}

void MoreSettingsModel::windowAppeared() {
    if (m_isOpen)
        return;
    // Must come before mirrorToSupport, which does nothing for a closed window.
    change(m_isOpen, true);
    mirrorToSupport();
    // It becomes the current printer, to which the commands without an address go.
    target.services.printerManager.findUSBPrinter(printer().serialNumber);
}

void MoreSettingsModel::closeSheet() {
    if (!m_isOpen)
        return;
    // Whoever answers closeRequested may drop the last reference to this model, which has to last
    // until the signal returns.
    const auto self = keepAlive();
    if (target.isDriverlessBluetooth()) // It has no queue to be known by.
        target.services.mirrors.openSettingsSerial.clear();
    // The clean-up runs before the signal. If the closing window then calls windowClosed again,
    // the cleared flag turns that call away.
    windowClosed();
    emit closeRequested();
}

void MoreSettingsModel::windowClosed() {
    if (!m_isOpen)
        return;
    // Cleared first, so that a read still running cannot fill the mirrors again through
    // mirrorToSupport after they are emptied below.
    change(m_isOpen, false);
    confirmation.dismiss();
    closeNetworkSetup();

    MirroredStates& mirrors = target.services.mirrors;
    // When another printer's window is taking this one's place, the name is already that one's.
    if (const auto& open = mirrors.openSettingsSerial.value(); open == printer().serialNumber || open == printer().name)
        mirrors.openSettingsSerial.clear();
    mirrors.openSettingsAllConfig.clear();
    mirrors.openCommandTabUIState.clear();
}

// Runs on opening, on a change of tab and whenever the configuration changes. The tab goes out as
// its place in the enum, settings being 1, so reordering the enum would change what support reads.
void MoreSettingsModel::mirrorToSupport() const {
    if (!m_isOpen)
        return;
    target.services.mirrors.openSettingsAllConfig.set(configuration->allConfig());
    target.services.mirrors.openSettingsCurrentTab.set(int(m_selectedTab));
}

}
