#include "discovery/ProbeReport.h"

#include "core/Mac.h"
#include "core/Text.h"
#include "link/DiscoveryProtocol.h"

#include <optional>

namespace corvane {

namespace {

/// Firmware versions differ in how they spell a label.
std::optional<QString> valueAfter(const QString& line, std::initializer_list<const char*> labels) {
    for (const char* label : labels) {
        if (line.startsWith(label))
            return QString(line).remove(label).trimmed();
    }
    return std::nullopt;
}

void readLine(const QString& line, ProbeReport& report) {
    if (const auto serial = valueAfter(line, {"SN#: "}))
        report.serial = *serial;
    else if (const auto ethernet = valueAfter(line, {"Ethernet:", "Ethernet :"}))
        report.ethernetEnabled = ethernet->toUpper() == "YES";
    else if (const auto ethernetMAC = valueAfter(line, {"MAC Address:", "Ethernet Address:"}))
        report.ethernetMAC = normalizeMac(*ethernetMAC);
    else if (const auto wifi = valueAfter(line, {"Wifi:", "Wifi :"}))
        report.wifiEnabled = wifi->toUpper() == "YES";
    else if (const auto wifiMAC = valueAfter(line, {"Wifi Sta Address:", "Wifi Address:"}))
        report.wifiMAC = normalizeMac(*wifiMAC);
    else if (line.contains("Version:"))
        report.firmware = line.section("Version:", 1).trimmed();
}

}

ProbeReport ProbeReport::parse(const QString& text) {
    ProbeReport report;
    for (const QString& line : nonEmptyLines(text)) {
        readLine(line.trimmed(), report);
        if (report.model.isEmpty())
            report.model = DiscoveryProtocol::modelNamedIn(line.toUtf8()).value_or(QString());
    }
    return report;
}

}
