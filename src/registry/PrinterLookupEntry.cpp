#include "registry/PrinterLookupEntry.h"

#include "core/Mac.h"
#include "core/Text.h"

#include <algorithm>
#include <span>

namespace corvane {

namespace {

using Entry = PrinterLookupEntry;

struct Translation {
    const char* from;
    const char* to;
};

constexpr Translation registryWords[] = {
    {"usb", RegistryConnection::usb},          {"wifi", RegistryConnection::wifi},
    {"wf", RegistryConnection::wifi},          {"ethernet", RegistryConnection::ethernet},
    {"lan", RegistryConnection::ethernet},     {"network", RegistryConnection::ethernet},
    {"bonjour", RegistryConnection::ethernet}, {"bluetooth", RegistryConnection::bluetooth},
    {"bt", RegistryConnection::bluetooth},
};

constexpr Translation displayWords[] = {
    {RegistryConnection::ethernet, "Ethernet"},
    {RegistryConnection::wifi, "WiFi"},
    {RegistryConnection::bluetooth, "Bluetooth"},
};

struct ReportField {
    const char* key;
    QString Entry::*field;
    bool isMac = false;
};

constexpr ReportField reportFields[] = {
    {"Firmware", &Entry::firmware},
    {"Speed", &Entry::speed},
    {"Darkness", &Entry::darkness},
    {"PaperWidth", &Entry::paperWidth},
    {"PaperHeight", &Entry::paperHeight},
    {"GapSize", &Entry::gapSize},
    {"LabelType", &Entry::labelType},
    {"EthernetMAC", &Entry::ethernetMAC, true},
    {"WiFiMAC", &Entry::wifiMAC, true},
    {"BluetoothMAC", &Entry::bluetoothMAC, true},
    {"EthernetActive", &Entry::ethernetEnabled},
    {"WiFiActive", &Entry::wifiEnabled},
    {"BluetoothActive", &Entry::bluetoothEnabled},
};

std::optional<QString> translate(std::span<const Translation> table, const QString& word) {
    const auto row = std::ranges::find(table, word, &Translation::from);
    return row == table.end() ? std::nullopt : std::optional<QString>(row->to);
}

}

Entry Entry::fromInstalledPrinter(const InstalledPrinter& printer, const DeviceValidation& devices, WallTime now) {
    return {
        .serialNumber = printer.serialNumber,
        .brandName = defaultBrand,
        .model = printer.model,
        .vendorID = devices.velmoraVID,
        .connectionType = mapConnectionType(printer.connectionType),
        .printerName = printer.name,
        .displayName = printer.displayName,
        .deviceURI = printer.deviceURI,
        .ipAddress = printer.ipAddress,
        .status = printer.status,
        .lastUpdated = now,
    };
}

QString Entry::mapConnectionType(const QString& word) {
    return translate(registryWords, word.toLower()).value_or(word);
}

QString Entry::displayConnectionType(const QString& registryWord) {
    return translate(displayWords, registryWord).value_or(registryWord);
}

bool Entry::isEnabled(const QString& flag) {
    return flag.toUpper() == "YES";
}

QString Entry::id() const {
    return serialNumber + u':' + connectionType;
}

bool Entry::matchesSerial(const QString& serial) const {
    return serialNumber == serial || serialsMatch(serialNumber, serial);
}

bool Entry::matches(const QString& serial, const QString& connectionWord) const {
    return matchesSerial(serial) && connectionType == mapConnectionType(connectionWord);
}

void Entry::applyAllConfig(const QMap<QString, QString>& report, WallTime now) {
    for (const auto& [key, field, isMac] : reportFields) {
        if (const QString value = report.value(key); !value.isEmpty())
            this->*field = isMac ? normalizeMac(value) : value;
    }
    propertiesVerified = true;
    lastAllConfigDate = now;
    lastUpdated = now;
    allconfigAttempts = 0;
    lastAllConfigAttempt = now;
}

}
