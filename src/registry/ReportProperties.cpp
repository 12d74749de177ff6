/*
 * Reads a printer's report line by line and collects the values it recognises under the registry's
 * key names. A trimmed line goes to the first of three tests that fits: the serial echo, a
 * firmware version, then the table of labels; a line that fits none is ignored. `store` turns the
 * rest of a matched line into a value, in the way that the label's `Value` kind says.
 */
#include "registry/ReportProperties.h"

#include "core/Text.h"

#include <QRegularExpression>

namespace corvane {

namespace {

// `textUnlessEmpty` keeps an empty echo from wiping a serial read earlier; plain `text` stores
// even an empty value.
enum class Value { text, textUnlessEmpty, afterColon, dotsAsInches };

struct Property {
    const char* label;
    const char* key;
    Value value = Value::text;
};

constexpr Property serialEcho{"SERIAL =", "Serial", Value::textUnlessEmpty};

// No label is the beginning of another, so the order of the rows does not decide a match. Rows may
// share a key, as "Darkness:" and "Density:" do.
constexpr Property properties[] = {
    {"Speed:", "Speed"},
    {"Darkness:", "Darkness"},
    {"Density:", "Darkness"},
    {"Label Width:", "PaperWidth", Value::dotsAsInches},
    {"Label Height:", "PaperHeight", Value::dotsAsInches},
    {"Gap Size:", "GapSize"},
    {"Sensor Type:", "LabelType"},
    {"MAC Address:", "EthernetMAC"},
    {"Ethernet Address:", "EthernetMAC"},
    {"Wifi Sta Address:", "WiFiMAC"},
    {"Wifi Address:", "WiFiMAC"},
    {"Bluetooth Address:", "BluetoothMAC"},
    {"Ethernet:", "EthernetActive", Value::afterColon},
    {"Ethernet :", "EthernetActive", Value::afterColon},
    {"Wifi:", "WiFiActive", Value::afterColon},
    {"Wifi :", "WiFiActive", Value::afterColon},
    {"Bluetooth:", "BluetoothActive", Value::afterColon},
    {"Bluetooth :", "BluetoothActive", Value::afterColon},
};

void store(const Property& property, QString line, int dotsPerInch, QMap<QString, QString>& values) {
    const QString text =
        trimmedBlanks(property.value == Value::afterColon ? line.section(u':', 1) : line.remove(property.label));
    if (property.value == Value::dotsAsInches) {
        // At 203 dots per inch, "812" gives 812 / 203 = 4, stored as "4.00". Text that is no
        // number sets nothing, so an earlier value stays.
        if (const auto dots = parseNumber(text))
            values[property.key] = fixedDecimals(*dots / dotsPerInch, 2);
    } else if (property.value != Value::textUnlessEmpty || !text.isEmpty()) {
        values[property.key] = text;
    }
}

}

QMap<QString, QString> parseAllConfigResponse(const QString& report, int dotsPerInch) {
    // The pattern matches each vertical break by itself, so CR LF splits twice and the empty piece
    // between is skipped.
    static const QRegularExpression lineBreak("\\v");
    QMap<QString, QString> values;
    for (const QString& piece : report.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString line = piece.trimmed();
        const auto begins = [&](const Property& property) { return line.startsWith(property.label); };
        if (begins(serialEcho))
            store(serialEcho, line, dotsPerInch, values);
        else if (line.contains("Version:"))
            values["Firmware"] = trimmedBlanks(line.section("Version:", 1));
        else if (const auto property = std::ranges::find_if(properties, begins); property != std::end(properties))
            store(*property, line, dotsPerInch, values);
    }
    return values;
}

}
