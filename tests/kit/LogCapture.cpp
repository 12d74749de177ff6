/*
 * Gathers log records under a mutex and flushes the logger before reading them.
 */
#include "kit/LogCapture.h"

namespace corvane::test {

LogCapture::LogCapture() {
    // Delivers earlier records before the subscription starts, which keeps them out of this
    // capture.
    Logger::flush();
    m_subscription = Logger::subscribe([this](const LogLine& line) {
        const std::scoped_lock lock(m_mutex);
        m_lines.push_back(line);
    });
}

std::vector<LogLine> LogCapture::lines() const {
    Logger::flush();
    const std::scoped_lock lock(m_mutex);
    return m_lines;
}

QStringList LogCapture::messages() const {
    QStringList messages;
    for (const LogLine& line : lines())
        messages.append(line.message);
    return messages;
}

}
