/// The installer's log for messages about one address, each of which begins with that address in brackets.
#pragma once

#include "core/Compose.h"
#include "queues/InstallerLog.h"

namespace corvane {

/// A printer answers every few seconds, and so would every complaint about it.
inline constexpr Duration repeatedWarningInterval = 600s;

class PrinterLog {
public:
    PrinterLog(InstallerLog& log, QString ip) : m_log(log), m_ip(std::move(ip)) {}

    /// Without a level, the message's words decide.
    void say(const QString& message, std::optional<LogLevel> level = {}) const {
        m_log.log(compose("[{}] {}", m_ip, message), level);
    }
    void debug(const QString& message) const { say(message, LogLevel::debug); }
    void warn(const QString& message) const { say(message, LogLevel::warn); }

private:
    InstallerLog& m_log;
    QString m_ip;
};

}
