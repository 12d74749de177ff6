/// Collects the records of the structured log while it lives.
#pragma once

#include "core/Logger.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace corvane::test {

class LogCapture {
public:
    LogCapture();

    [[nodiscard]] std::vector<LogLine> lines() const;
    [[nodiscard]] QStringList messages() const;

    /// All messages, one a line: `EXPECT_THAT(log.text(), HasText("…"))`.
    [[nodiscard]] QString text() const { return messages().join(u'\n'); }

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
    Logger::Subscription m_subscription;
};

}
