/*
 * Gathers signs of the engine's state into text and log lines, keeping no results between calls.
 * The summary joins a timed probe of the port, the content and age of the health file, and the
 * agent's status; logForSupport adds the last engine lines of the log. The health file is loaded
 * anew for each question, so two answers can come from different states of it.
 */
#include "queues/EngineHealth.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "link/EngineStatusFiles.h"
#include "platform/BackgroundAgents.h"
#include "queues/EngineServing.h"

#include <QFile>

#include <algorithm>

namespace corvane {

namespace {

constexpr qint64 tailBytes = 524'288;
constexpr qsizetype tailLines = 12;
constexpr qsizetype tailLineLength = 200;

QString describe(const EngineHealthRecord& health, std::optional<Duration> fileAge, WallTime now) {
    // A time that the record lacks gives -1, so "up -1s" means that no start time was recorded.
    const auto secondsSince = [&](std::optional<WallTime> time) { return time ? wholeSeconds(now - *time) : -1; };
    return compose("engine v{} pid {} up {}s, last tick {}s ago (file {} old), serving [{}], usb seen [{}]",
                   health.version.value_or("?"), health.pid.value_or(0), secondsSince(health.startedAt),
                   secondsSince(health.tickAt), fileAge ? compose("{}s", wholeSeconds(*fileAge)) : "?",
                   health.serving.join(u','), health.usbSeen.join(u','));
}

// Each record is followed by its JSON form, and lines quoted earlier must not be quoted again.
bool isWorthQuoting(const QString& line) {
    return line.contains("[PrintEngine]") && !line.startsWith(u'{') && !line.contains("[EngineTail]") &&
           !line.contains("net probe");
}

QStringList engineLogTail(const QString& path) {
    QFile file(path);
    // A log of 2,000,000 bytes is read from byte 1,475,712, which may cut its first line. For one
    // shorter than tailBytes the offset would be negative, so it is raised to 0.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(file.size() - tailBytes, 0)))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (isWorthQuoting(line))
            lines.append(line.left(tailLineLength));
    }
    // last() must not be asked for more lines than there are: 40 give the final 12, and 5 give all
    // 5, in the log's order.
    return lines.last(std::min(lines.size(), tailLines));
}

}

QString EngineHealth::summary() const {
    return compose("{} | {} | agent: {}", describePort(), describeHealthFile(),
                   m_agents.status(AgentLabel::printEngine).describe());
}

void EngineHealth::logForSupport(const QString& reason) const {
    Logger::info("EngineHealth", compose("{} — {}", reason, summary()));
    for (const QString& line : engineLogTail(m_runtime.paths.logFile(Logger::fileName)))
        Logger::info("EngineTail", line);
}

std::optional<Duration> EngineHealth::healthFileAge() const {
    const auto written = Files::modificationTime(EngineHealthFile::path(m_runtime.paths));
    // Goes by the file's modification time, not by the tick recorded inside it, so describe can
    // show the two side by side.
    return written ? std::optional<Duration>(m_runtime.clock.now() - *written) : std::nullopt;
}

QString EngineHealth::unsavedRecordsFolder() const {
    const auto health = EngineHealthFile::load(EngineHealthFile::path(m_runtime.paths));
    // Empty both when the engine reports no trouble and when no health file could be loaded.
    return health && health->recordsUnsaved ? m_runtime.paths.support : QString();
}

QString EngineHealth::describePort() const {
    // The steady clock keeps a change of the system time out of the measured milliseconds.
    const SteadyTime start = m_runtime.clock.steadyNow();
    const bool isAnswering = m_engine.isAnswering();
    return compose("port 6311: {} ({} ms)", isAnswering ? "answering" : "NOT answering",
                   wholeMilliseconds(m_runtime.clock.steadyNow() - start));
}

QString EngineHealth::describeHealthFile() const {
    const auto health = EngineHealthFile::load(EngineHealthFile::path(m_runtime.paths));
    if (!health)
        return "engine-health.json missing (engine never exported — not running, or older than 1.0.8.3)";
    return describe(*health, healthFileAge(), m_runtime.clock.now());
}

}
