#include "ui/network/model/EthernetCommands.h"

#include "core/Text.h"

#include <QRegularExpression>

namespace corvane::EthernetCommands {

QString setAddress(const std::optional<StaticAddress>& address) {
    return (address ? "NET IP " + address->asParameters() : QString("NET DHCP")) + "\r\n";
}

CommandBatch readSettings() {
    // "DIGNOSTIC" is the firmware's own spelling.
    QStringList lines{"!exit", "DIGNOSTIC DIGINTERFACE USB"};
    for (const char* item : {"CONFIGIP", "GATEWAY", "IPMASK", "NETNAME", "LASTUSEDIP", "MACADDR"})
        lines += QString("DIGNOSTIC DIGREPORT REP") + item;
    return {"ETH-DIAG", lines, 5s};
}

QStringList parseAllParens(const QString& text) {
    static const QRegularExpression group(R"(\(([^)]*)\))");
    QStringList values;
    for (const QRegularExpressionMatch& match : group.globalMatch(text)) {
        if (const QString content = match.captured(1); content.contains(u':'))
            values += trimmedBlanks(content.section(u':', 1));
    }
    return values;
}

Report Report::parse(const QString& text) {
    const QStringList values = parseAllParens(text); // The first answers the choice of interface.
    return {.valueCount = values.size(),
            .configIP = values.value(1),
            .gateway = values.value(2),
            .mask = values.value(3),
            .netName = values.value(4),
            .lastIP = values.value(5),
            .mac = values.value(6)};
}

AddressForm Report::form() const {
    const bool isDHCP = configIP.isEmpty() || configIP == "0.0.0.0";
    return {.isDHCP = isDHCP, .staticIP = isDHCP ? lastIP : configIP, .subnetMask = mask, .gateway = gateway};
}

}
