#include "core/LogLine.h"

#include "core/Compose.h"
#include "core/EnumNames.h"

namespace corvane {

namespace {

constexpr EnumName<LogLevel> levelNames[] = {
    {LogLevel::trace, "TRACE"}, {LogLevel::debug, "DEBUG"}, {LogLevel::info, "INFO"},
    {LogLevel::warn, "WARN"},   {LogLevel::error, "ERROR"},
};

constexpr EnumName<LogCategory> categoryNames[] = {
    {LogCategory::app, "app"},         {LogCategory::discovery, "discovery"},
    {LogCategory::wifi, "wifi"},       {LogCategory::ethernet, "ethernet"},
    {LogCategory::usb, "usb"},         {LogCategory::printerIO, "printer-io"},
    {LogCategory::cups, "cups"},       {LogCategory::identify, "identify"},
    {LogCategory::support, "support"}, {LogCategory::printerCmd, "printer-cmd"},
};

}

QString toString(LogLevel level) {
    return nameIn(levelNames, level);
}

QString toString(LogCategory category) {
    return nameIn(categoryNames, category);
}

std::optional<LogLevel> parseLogLevel(const QString& text) {
    return valueIn(levelNames, text);
}

std::optional<LogCategory> parseLogCategory(const QString& text) {
    return valueIn(categoryNames, text);
}

QString LogLine::toText() const {
    return compose("{}  {}  [{}]  {}", iso8601WithFraction(ts), toString(level).leftJustified(5), module,
                   QString(message).replace(u'\r', "\\r").replace(u'\n', "\\n"));
}

QJsonObject LogLine::toJson() const {
    QJsonObject object{
        {"ts", iso8601WithFraction(ts)}, {"level", toString(level)}, {"module", module}, {"message", message}};
    if (category)
        object["category"] = toString(*category);
    if (errorCode)
        object["errorCode"] = *errorCode;
    if (!meta.isEmpty()) {
        QJsonObject members;
        for (const auto& [key, value] : meta.asKeyValueRange())
            members[key] = value;
        object["meta"] = members;
    }
    return object;
}

}
