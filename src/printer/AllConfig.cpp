#include "printer/AllConfig.h"

#include "core/Text.h"

#include <QRegularExpression>

#include <array>

namespace corvane {

namespace {

enum class Value {
    whole,
    firstWord,
    afterColon,
    dotsIfNumeric, // Any other text is not stored, and reads as no inches.
};

struct Inches {
    const char* key = nullptr;
    int decimals = 0;
};

struct ReportLine {
    std::array<const char*, 4> labels;
    const char* key;
    Value value = Value::whole;
    Inches inches; // For a length in dots: where it is also stored in inches.
};

// The first row that fits is taken. The misspelt labels are the printers' own.
constexpr ReportLine reportLines[] = {
    {{"Checksum:"}, "Checksum"},
    {{"Speed:"}, "Speed", Value::firstWord},
    {{"Darkness:"}, "Darkness"},
    {{"Density:"}, "Darkness"},
    {{"Paper Width:"}, "PaperWidthDots", Value::dotsIfNumeric, {"PaperWidth", 2}},
    {{"Paper Size:"}, "PaperHeightDots", Value::dotsIfNumeric, {"PaperHeight", 2}},
    {{"Gap Size:"}, "GapSize", Value::whole, {"GapSizeInches", 3}},
    {{"Gap Offset:"}, "GapOffset"},
    {{"Black Mark Size:"}, "BlackMarkSize"},
    {{"Black Mark Offset:"}, "BlackMarkOffset"},
    {{"Sensor Mode:"}, "LabelType"},
    {{"MAC Address:"}, "EthernetMAC"},
    {{"Ethernet Ip:", "Ethernet IP:", "IP Address:"}, "EthernetIP"},
    {{"Wifi Sta Address:"}, "WiFiMAC"},
    {{"Wifi Sta Ip:"}, "WiFiIP"},
    {{"Wifi Ap Address:"}, "WiFiAPMAC"},
    {{"Bluetooth Address:"}, "BluetoothMAC"},
    {{"Bluetooth Pin:"}, "BluetoothPIN"},
    {{"Bluetooth Name:"}, "BluetoothName"},
    {{"Wifi Name:"}, "WiFiAPSSID"},
    {{"Wifi Pin:"}, "WiFiAPPassword"},
    {{"Wifi Ap Ip:"}, "WiFiAPIP"},
    {{"Wifi Versions:"}, "WiFiFirmware"},
    {{"Print Direction:", "Direction:"}, "PrintDirection"},
    {{"Mirror:"}, "Mirror"},
    {{"Code Page:"}, "CodePage"},
    {{"Country Code:", "Country:"}, "CountryCode"},
    {{"Reference:"}, "Reference"},
    {{"Reference X:"}, "ReferenceX"},
    {{"Reference Y:"}, "ReferenceY"},
    {{"Label Milage:"}, "Mileage"},
    {{"Dot Milage:"}, "DotMileage"},
    {{"Mileage:"}, "Mileage"},
    {{"Print Length:"}, "PrintLength"},
    {{"Cut Counter:"}, "CutCounter"},
    {{"Cutter Pieces:"}, "CutterPieces"},
    {{"Ribbon Flag:", "Ribbon:"}, "Ribbon"},
    {{"Sensor Intensity:"}, "SensorIntensity"},
    {{"Print Out:", "Post-Print Action:", "Post Print Action:"}, "PostPrintAction"},
    {{"Limit Feed:", "Maximum Length:"}, "MaximumLengthDots", Value::whole, {"MaximumLength", 2}},
    {{"Shift X:"}, "ShiftX"},
    {{"Shift Y:"}, "ShiftY"},
    {{"Offset:"}, "Offset"},
    {{"Carriage Open:", "Head-up Sensor:", "Head Up Sensor:", "Hea-up Sensor:"}, "HeadUpSensor"},
    {{"Reprint:", "Reprint After Error:"}, "ReprintAfterError"},
    {{"Ribbon Sensor:"}, "RibbonSensor"},
    {{"Ribbon Encoder Err:"}, "RibbonEncoderErr"},
    {{"Ribbon Encoder:"}, "RibbonEncoder"},
    {{"Gap Intension:", "Gap Inten:", "Gap Intensity:"}, "GapIntensity"},
    {{"Black Mark Intension:", "Bline Inten:", "Bline Intensity:"}, "BlineIntensity"},
    {{"Continuous Intension:", "Continuous Inten:", "Continuous Intensity:"}, "ContinuousIntensity"},
    {{"Threshold Detection:"}, "ThresholdDetection"},
    {{"Ethernet:", "Ethernet :"}, "EthernetActive", Value::afterColon},
    {{"Wifi:", "Wifi :"}, "WiFiActive", Value::afterColon},
    {{"Bluetooth:", "Bluetooth :"}, "BluetoothActive", Value::afterColon},
};

QString valueOf(const QString& line, const QString& label, Value kind) {
    const QString value =
        trimmedBlanks(kind == Value::afterColon ? line.section(u':', 1) : QString(line).remove(label));
    return kind == Value::firstWord ? value.section(u' ', 0, 0) : value;
}

void store(const ReportLine& row, const QString& value, double dotsPerInch, AllConfig& config) {
    const std::optional<double> dots = row.inches.key ? parseNumber(value) : std::nullopt;
    if (dots)
        config[row.inches.key] = fixedDecimals(*dots / dotsPerInch, row.inches.decimals);
    if (!dots && row.value == Value::dotsIfNumeric)
        config[row.inches.key] = "0.0";
    else
        config[row.key] = value;
}

void parseLine(const QString& line, double dotsPerInch, AllConfig& config) {
    if (line.startsWith("SERIAL =")) {
        if (const QString serial = valueOf(line, "SERIAL =", Value::whole); !serial.isEmpty())
            config["Serial"] = serial;
        return;
    }
    if (line.contains("Version:")) {
        config["Firmware"] = trimmedBlanks(line.section("Version:", 1));
        return;
    }
    for (const ReportLine& row : reportLines) {
        for (const char* label : row.labels) {
            if (label && line.startsWith(QLatin1String(label))) {
                store(row, valueOf(line, label, row.value), dotsPerInch, config);
                return;
            }
        }
    }
}

}

AllConfig parseAllConfigString(const QString& report, AllConfig config) {
    static const QRegularExpression lineBreak("\\v");
    const double dotsPerInch = report.contains("TV-9902") ? 300 : 203.2; // Exactly 8 dots to the millimetre.
    for (const QString& line : report.split(lineBreak, Qt::SkipEmptyParts))
        parseLine(line.trimmed(), dotsPerInch, config);
    return config;
}

}
