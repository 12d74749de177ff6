#include "ui/network/model/WiFiCommands.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace corvane {

bool WiFiCredentials::isSafeToSend() const {
    return !hasControlCharacter(ssid) && !hasControlCharacter(password);
}

namespace WiFiCommands {

namespace {

constexpr char resetLine[] = "WIFI RESET";
constexpr char dhcpOnLine[] = "WIFI SETDHCP 1";
constexpr char getIPLine[] = "WIFI GETIP";

/// One router often lists its bands, and a mesh its nodes, under names that differ only in case or blanks.
QString normaliseKey(QString name) {
    name.removeIf([](QChar c) { return c.isSpace() || c < u' ' || c == QChar(0x7F); });
    return name.toLower();
}

bool isNetworkLine(const QString& line) {
    const QString otherStarts[] = {
        "+IND", "+OK", "+ERR", PrinterEnvelope::openingTag(scanTag), PrinterEnvelope::closingTag(scanTag), "SERIAL = "};
    return std::ranges::none_of(otherStarts, [&](const QString& start) { return line.startsWith(start); });
}

}

CommandBatch reset() {
    return {"WIFI-RESET", {resetLine}, 20s};
}

CommandBatch connect(const WiFiCredentials& credentials) {
    const QString join = compose(R"(WIFI CONNECTION "{}", "{}")", credentials.ssid, credentials.password);
    return {"WIFI-CONNECT", {join, dhcpOnLine, resetLine}, 20s};
}

CommandBatch netInfo() {
    return {"WIFI-NET-INFO", {getIPLine, "WIFI GETDHCP", "WIFI GETDHIP"}, 4s};
}

CommandBatch getIP() {
    return {"WIFI-GETIP", {getIPLine}, 4s};
}

LoggedReply logged(const PrinterEnvelope::SendResult& reply) {
    return {reply.ok, reply.returnedSerial, reply.body};
}

CommandBatch setAddress(const std::optional<StaticAddress>& address) {
    if (!address)
        return {"WIFI-SET-DHCP", {dhcpOnLine, resetLine}, 5s};
    return {"WIFI-SET-STATIC", {"WIFI SETDHCP 0", "WIFI SETDHIP " + address->asParameters(), resetLine}, 5s};
}

bool isRefusal(const QString& body) {
    return body.contains("+ERR", Qt::CaseInsensitive);
}

QStringList parseAllOKTokens(const QString& response) {
    static const QRegularExpression token(R"(\+OK=((?:(?!\+OK|\+ERR)[^\r\n])*+))");
    QStringList values;
    for (const QRegularExpressionMatch& match : token.globalMatch(response))
        values += trimmedBlanks(match.captured(1));
    return values;
}

std::optional<QString> parseIPFromResponse(const QString& response) {
    static const QRegularExpression answered(R"(\+OK=(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}))");
    static const QRegularExpression anywhere(R"(\b(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})\b)");
    if (const QRegularExpressionMatch match = answered.match(response); match.hasMatch())
        return match.captured(1);
    for (const QRegularExpressionMatch& match : anywhere.globalMatch(response)) {
        if (match.captured(1) != "0.0.0.0")
            return match.captured(1);
    }
    return std::nullopt;
}

std::optional<QString> joinedAddress(const std::optional<QString>& reported) {
    const std::optional<IPv4Address> address = IPv4Address::parse(reported.value_or(QString()));
    return address && address->bits != 0 ? std::optional(address->toString()) : std::nullopt;
}

NetInfo NetInfo::parse(const QString& body) {
    const QStringList tokens = parseAllOKTokens(body);
    return {tokens.size(), tokens.value(0), tokens.value(1), tokens.value(2)};
}

QString NetInfo::dhcpDigits() const {
    return keepNumeric(dhcp, {});
}

PrinterNetSnapshot NetInfo::snapshot(WallTime now) const {
    // The module answers with the gateway before the mask, though it is given the mask first.
    const QStringList stored = keepNumeric(storedSettings, u".,").split(u',');
    return {.liveIP = keepNumeric(ip, u"."),
            .dhcpEnabled = !dhcpDigits().isEmpty() && dhcpDigits() != "0",
            .storedStaticIP = stored.value(0),
            .storedGateway = stored.value(1),
            .storedMask = stored.value(2),
            .capturedAt = now};
}

ScanList parseScanReply(const QString& reply) {
    static const QRegularExpression lineEnd(R"(\R)");
    constexpr int nameField = 4;

    ScanList list;
    QSet<QString> keys;
    for (const QString& line : reply.split(lineEnd)) {
        const QString name = trimmedBlanks(line.section(u',', nameField, nameField));
        const QString key = normaliseKey(name);
        if (key.isEmpty() || !isNetworkLine(trimmedBlanks(line)))
            continue;
        if (keys.contains(key))
            ++list.duplicates;
        else
            list.names += name;
        keys.insert(key);
    }
    return list;
}

}

}
