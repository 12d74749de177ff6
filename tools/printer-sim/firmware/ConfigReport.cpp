#include "printer-sim/firmware/ConfigReport.h"

#include "printer-sim/firmware/ZplSetup.h"

#include <array>

namespace corvane::sim {

namespace {

using Rows = QList<std::pair<QByteArray, QString>>;

QString number(double value, int decimals = 0) {
    return QString::number(value, 'f', decimals);
}

QString onOff(bool isOn) {
    return isOn ? "ON" : "OFF";
}

// The misspelt labels are the printers' own.
Rows settingRows(const Settings& settings, int dpi) {
    const double dotsPerInch = dpi == 203 ? 203.2 : dpi; // The head has eight dots to the millimetre.
    const QString sensor = std::array{"GAP", "BLINE", "CONTINUOUS"}.at(size_t(settings.sensor));
    return {
        {"Speed", number(settings.speed)},
        {"Density", number(settings.density)},
        {"Paper Width", number(settings.paperInches.width() * dotsPerInch)},
        {"Paper Size", number(settings.paperInches.height() * dotsPerInch)},
        {"Label Width", number(settings.paperInches.width() * dpi)},
        {"Label Height", number(settings.paperInches.height() * dpi)},
        {"Sensor Mode", sensor},
        {"Sensor Type", sensor},
        {"Gap Size", number(settings.gapInches * dotsPerInch)},
        {"Gap Offset", number(settings.gapOffsetInches, 2)},
        {"Black Mark Size", number(settings.blackMarkInches, 2)},
        {"Black Mark Offset", number(settings.blackMarkOffsetInches, 2)},
        {"Gap Intension", number(settings.gapIntensity)},
        {"Black Mark Intension", number(settings.blackMarkIntensity)},
        {"Continuous Intension", number(settings.continuousIntensity)},
        {"Threshold Detection", "AUTO"},
        {"Print Direction", number(settings.direction)},
        {"Mirror", onOff(settings.mirror)},
        {"Code Page", settings.codePage},
        {"Country Code", settings.country},
        {"Reference X", number(settings.reference.x())},
        {"Reference Y", number(settings.reference.y())},
        {"Shift X", number(settings.shift.x())},
        {"Shift Y", number(settings.shift.y())},
        {"Offset", number(settings.offsetDots)},
        {"Limit Feed", number(settings.feedLimitDots)},
        {"Print Out", std::array{"OFF", "TEAR", "PEEL", "CUT"}.at(size_t(settings.postPrint))},
        {"Ribbon Flag", onOff(settings.ribbon)},
        {"Ribbon Sensor", onOff(settings.ribbon)},
        {"Ribbon Encoder Err", "OFF"},
        {"Carriage Open", onOff(settings.headSensor)},
        {"Reprint", onOff(settings.reprint)},
    };
}

Rows zplRows(const Settings& settings) {
    Rows rows;
    for (const ZplSetting& setting : zplSettings())
        rows.emplaceBack(setting.label, QString::fromLatin1(settings.zpl.value(setting.code, setting.factory)));
    for (auto kept = settings.zplConfiguration.cbegin(); kept != settings.zplConfiguration.cend(); ++kept)
        rows.emplaceBack("ZPL " + kept.key(), QString::fromLatin1(kept.value()));
    return rows;
}

Rows interfaceRows(const Identity& identity, const PrinterState& state) {
    Rows rows;
    const auto add = [&](const char* label, const QString& mac, const Rows& details) {
        rows.emplaceBack(label, mac.isEmpty() ? "NO" : "YES");
        if (!mac.isEmpty())
            rows.append(details);
    };
    add("Ethernet", identity.ethernetMac,
        {{"MAC Address", identity.ethernetMac}, {"Ethernet Ip", state.ethernet.address()}});
    add("Wifi", identity.wifiMac,
        {{"Wifi Versions", "3.2"},
         {"Wifi Sta Address", identity.wifiMac},
         {"Wifi Sta Ip", state.wifi.address},
         {"Wifi Name", identity.hostName()},
         {"Wifi Pin", "access-point-key"},
         {"Wifi Ap Address", "06" + identity.wifiMac.mid(2)},
         {"Wifi Ap Ip", "192.168.4.1"}});
    const Bluetooth& bluetooth = state.bluetooth;
    add("Bluetooth", bluetooth.enabled ? identity.bluetoothMac : QString(),
        {{"Bluetooth Name", bluetooth.name.isEmpty() ? identity.bluetoothName() : bluetooth.name},
         {"Bluetooth Address", identity.bluetoothMac},
         {"Bluetooth Pin", bluetooth.pin.isEmpty() ? identity.bluetoothPin : bluetooth.pin}});
    return rows;
}

}

QByteArray configReport(const Identity& identity, const PrinterState& state) {
    const Rows general{
        {"Model", identity.productName()},
        {"Version", state.firmware},
        {"Checksum", QString::number(qChecksum(state.firmware.toUtf8()), 16).toUpper()},
        {"Label Milage", number(state.labelsPrinted)},
        {"Dot Milage", number(state.labelsPrinted * state.settings.paperInches.height() * identity.dpi)},
        {"Cut Counter", "0"},
    };
    QByteArray report;
    for (const auto& [label, value] :
         general + settingRows(state.settings, identity.dpi) + zplRows(state.settings) + interfaceRows(identity, state))
        report += label + (": " + value.toUtf8()) + "\r\n";
    return report;
}

}
