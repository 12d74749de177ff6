/// One record of the structured log, and its two forms in `structured.log`.
#pragma once

#include "core/Time.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace corvane {

enum class LogLevel { trace, debug, info, warn, error };
enum class LogCategory { app, discovery, wifi, ethernet, usb, printerIO, cups, identify, support, printerCmd };

[[nodiscard]] QString toString(LogLevel level);
[[nodiscard]] QString toString(LogCategory category);
[[nodiscard]] std::optional<LogLevel> parseLogLevel(const QString& text);
[[nodiscard]] std::optional<LogCategory> parseLogCategory(const QString& text);

using LogMeta = QMap<QString, QString>;

struct LogLine {
    WallTime ts;
    LogLevel level = LogLevel::info;
    std::optional<LogCategory> category;
    QString module;
    QString message;
    std::optional<int> errorCode;
    LogMeta meta;

    /// Always one line: line ends in the message are written as "\r" and "\n", so that it cannot forge a record.
    [[nodiscard]] QString toText() const;
    [[nodiscard]] QJsonObject toJson() const;
};

}
