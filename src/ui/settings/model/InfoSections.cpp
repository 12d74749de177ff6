/*
 * Turns a printer's record and its configuration into the rows of the Settings tab. infoSections
 * gathers both from the window and hands them to small builders, each of which returns the rows of
 * one section. A row that does not apply stays in the list with isShown false, so hiding one never
 * moves its neighbours. Most sections hold read-only text; the ones made by editableSection take
 * their rows from editFields() and carry a section ID. The result is a copy of the values at that
 * moment, so a later change needs a new call.
 */
#include "ui/settings/model/InfoSections.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "inventory/ConnectionDisplay.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/widgets/model/StatusLook.h"

#include <QUrl>

namespace corvane {

using namespace SettingFormats;
using Kind = InfoRow::Kind;

namespace {

// Takes the row by value and returns it with the flag set, so a row can be built and judged within
// one initializer list. The hidden row still takes up its place.
InfoRow onlyIf(bool isShown, InfoRow row) {
    row.isShown = isShown;
    return row;
}

// Hides the row only for a truly empty value. One that holds just blanks is still shown.
InfoRow unlessEmpty(const QString& label, const QString& value) {
    return onlyIf(!value.isEmpty(), {label, value});
}

// Picks a tone from three outcomes: a value read as on gets the online tone, one read as off or
// made only of blanks gets the secondary tone, and a word that parseOnOff does not know keeps the
// normal text tone.
InfoRow onOffUnlessEmpty(const QString& label, const QString& value) {
    const std::optional<bool> isOn = parseOnOff(value);
    // Comparing the optional with true is false for both off and unknown, so the second test,
    // which asks only whether there is a value, can mean nothing but off.
    const Tone tone = isOn == true                       ? Tone::velmoraOnline
                      : isOn || trimmed(value).isEmpty() ? Tone::secondary
                                                         : Tone::text;
    return onlyIf(!value.isEmpty(), {label, prettyOnOff(value), Kind::colored, tone});
}

// Ignores case and surrounding blanks, so " yes " becomes "Yes". Whatever is neither YES nor NO,
// an empty value included, gives the placeholder in the secondary tone, so that unknown is not
// mistaken for off.
InfoRow active(const QString& value) {
    const QString word = value.trimmed().toUpper();
    if (word == u"YES")
        return {"Active", "Yes", Kind::colored, Tone::velmoraOnline};
    if (word == u"NO")
        return {"Active", "No", Kind::colored, Tone::velmoraOffline};
    return {"Active", placeholder, Kind::colored, Tone::secondary};
}

// The name comes from the window rather than the record, so that a rename shows here before the
// record has it. Status word and tone come from one statusLook, which keeps them in agreement.
QList<InfoRow> identityRows(const MoreSettingsModel& window) {
    const InstalledPrinter& printer = window.printer();
    const StatusLook status = statusLook(printer);
    const QString statusText = status.detail.isEmpty() ? status.word : compose("{} — {}", status.word, status.detail);
    return {{"Printer Name", displayValue(window.effectiveDisplayName())},
            {"Model", compose("{} ({} dpi)", printer.model, window.target.dpi())},
            {"Serial Number", displayValue(printer.serialNumber)},
            {"Status", statusText, Kind::colored, status.tone}};
}

// Type and Device URI are always shown, with displayValue standing in for the raw text. The two
// addresses disappear when empty, and a USB printer's MAC address is passed on as empty so that
// its row is hidden as well.
QList<InfoRow> connectionRows(const InstalledPrinter& printer) {
    return {{"Type", displayValue(connectionWord(printer.connectionType))},
            unlessEmpty("IP Address", printer.ipAddress),
            unlessEmpty("MAC Address", printer.connectionType.toUpper() == u"USB" ? QString() : printer.macAddress),
            {"Device URI", displayValue(printer.deviceURI)}};
}

// The language row has no label: its value is the device URI, as InfoRow::Kind asks.
QList<InfoRow> queueRows(const PrinterTarget& target) {
    const InstalledPrinter& printer = target.printer;
    const QString webPage = "http://" + printer.ipAddress;
    const bool hasWebPage = printer.connectionType.toUpper() == u"ETHERNET" && !printer.ipAddress.isEmpty() &&
                            QUrl(webPage, QUrl::StrictMode).isValid();
    return {{"Queue Name", target.isDriverlessBluetooth() ? "Direct Bluetooth (no queue)" : displayValue(printer.name)},
            {"PPD File", target.services.installer.ppdPath(printer.model)},
            {.value = printer.deviceURI, .kind = Kind::language},
            onlyIf(hasWebPage, {"Web Access", webPage, Kind::link})};
}

// Collects the fields that belong to this section ID in the order of editFields(), except that the
// sizeOffset fields move up behind the lengths. The read-only rows follow last.
InfoSection editableSection(const QString& title, const QString& symbol, InfoSectionID id, const AllConfig& config,
                            const QList<InfoRow>& readOnlyRows = {}) {
    InfoSection section{title, symbol, {}, id};
    // The sizes of gap and mark are shown with the other lengths, though they are sent last.
    qsizetype afterLengths = 0;
    // With two lengths, one other field and then two sizeOffset fields, afterLengths is 2 when the
    // offsets come. The first goes in at 2 and the second at 3, which gives length, length,
    // offset, offset, other. Without the increment the two offsets would swap places.
    for (const EditField& field : editFields()) {
        if (field.section != id)
            continue;
        const InfoRow row{field.rowLabel, field.currentDisplayValue(config), Kind::editable, Tone::text, field.kind};
        section.rows.insert(field.form == FieldForm::sizeOffset ? afterLengths++ : section.rows.size(), row);
        // Reset to the end of the list after each length, so offsets follow the last length met so
        // far. With no length at all they go to the front.
        if (field.form == FieldForm::length)
            afterLengths = section.rows.size();
    }
    section.rows += readOnlyRows;
    return section;
}

QList<InfoRow> diagnosticRows(const AllConfig& config) {
    return {onOffUnlessEmpty("Ribbon Sensor", config["RibbonSensor"]),
            onOffUnlessEmpty("Ribbon Encoder", config["RibbonEncoder"]),
            unlessEmpty("Ribbon Encoder Err", config["RibbonEncoderErr"]),
            unlessEmpty("Sensor Intensity", config["SensorIntensity"]),
            unlessEmpty("Threshold Detection", config["ThresholdDetection"])};
}

// PrintLength stands in only when the configuration has no Mileage key. The unit is added after
// the emptiness test's value is taken, so an unknown distance hides the row instead of showing a
// lone "m".
QList<InfoRow> usageRows(const AllConfig& config) {
    const QString metres = config.value("Mileage", config["PrintLength"]);
    return {onlyIf(!metres.isEmpty(), {"Mileage", metres + " m"}),
            {"Cutter Active", "No", Kind::colored, Tone::secondary}};
}

// The password is marked secret, which leaves the masking to whoever draws the row. Only the
// firmware row can be hidden; the others show what displayValue makes of a missing value.
QList<InfoRow> wifiRows(const AllConfig& config) {
    return {active(config["WiFiActive"]),
            {"Station MAC", displayValue(config["WiFiMAC"])},
            {"Station IP", displayValue(config["WiFiIP"])},
            {"Access Point SSID", displayValue(config["WiFiAPSSID"])},
            {"Access Point Password", displayValue(config["WiFiAPPassword"]), Kind::secret},
            {"Access Point MAC", displayValue(config["WiFiAPMAC"])},
            {"Access Point IP", displayValue(config["WiFiAPIP"])},
            unlessEmpty("Wi-Fi Firmware", config["WiFiFirmware"])};
}

QList<InfoRow> bluetoothRows(const AllConfig& config) {
    return {active(config["BluetoothActive"]),
            {"Device Name", displayValue(config["BluetoothName"])},
            {"MAC", displayValue(config["BluetoothMAC"])},
            {"PIN", displayValue(config["BluetoothPIN"]), Kind::secret}};
}

}

QList<InfoSection> infoSections(const MoreSettingsModel& window) {
    // Being const, the reference makes each [] lookup give an empty string for a missing key
    // without adding that key to the configuration.
    const AllConfig& config = window.configuration->allConfig();
    return {
        {"Printer Identity", "printer", identityRows(window)},
        {"Connection", "cable.connector", connectionRows(window.printer())},
        {"Driver & CUPS Queue", "doc.badge.gearshape", queueRows(window.target)},
        {"Firmware",
         "memorychip",
         {{"Version", displayValue(config["Firmware"])}, {"Checksum", displayValue(config["Checksum"])}}},
        editableSection("Print Settings", "slider.horizontal.3", InfoSectionID::printSettings, config),
        editableSection("Label & Media", "ruler", InfoSectionID::labelMedia, config),
        editableSection("Sensors & Diagnostics", "sensor.tag.radiowaves.forward", InfoSectionID::sensors, config,
                        diagnosticRows(config)),
        {"Usage Statistics", "chart.bar", usageRows(config)},
        {"Network — Ethernet",
         "network",
         {active(config["EthernetActive"]), {"MAC", displayValue(config["EthernetMAC"])}}},
        {"Network — Wi-Fi", "wifi", wifiRows(config)},
        {"Bluetooth", "antenna.radiowaves.left.and.right", bluetoothRows(config)},
    };
}

}
