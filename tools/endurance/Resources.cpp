/*
 * Samples the two agents' memory, descriptors and threads on a background thread, then judges the
 * finished series. Each sample goes from a supervisor's process id through /proc into a Usage and
 * is stored with the current phase. That phase later decides which baseline growth compares it
 * with, so enter has to be called as the run moves on.
 */
#include "endurance/Resources.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "platform/BackgroundAgents.h"

#include <QDir>
#include <QRegularExpression>

namespace corvane::endurance {

namespace {

// A process that has warmed up may still grow a little with the load: caches, arenas, a worker or two.
constexpr double rssFactor = 1.5;
// Comes on top of the factor, to give a small process room: from 10,000 kB the limit is 31,384 kB,
// not 15,000.
constexpr qint64 rssSlackKilobytes = 16 * 1024;
constexpr int descriptorSlack = 16;
constexpr int threadSlack = 8;

// Takes the first number after the name, so "VmRSS:   20480 kB" gives 20480. A field that is
// absent gives 0.
qint64 field(const QString& status, const QString& name) {
    return qint64(parseNumber(QRegularExpression(name + R"(:\s*(\d+))").match(status).captured(1)).value_or(0));
}

QString cell(const Usage& usage) {
    if (usage.pid == 0)
        return QString("-").leftJustified(30);
    return compose("{} {} MB {} fd {} thr", QString::number(usage.pid).rightJustified(6),
                   fixedDecimals(double(usage.rssKilobytes) / 1024, 1).rightJustified(6),
                   QString::number(usage.descriptors).rightJustified(3),
                   QString::number(usage.threads).rightJustified(3))
        .leftJustified(30);
}

// A process that was not running on either side is not judged. A value exactly at its limit
// passes: from 20 descriptors, 36 is accepted and 37 is reported.
void judge(const QString& name, const Usage& baseline, const Usage& now, Duration at, QStringList& found) {
    if (baseline.pid == 0 || now.pid == 0)
        return;
    const QString when = fixedDecimals(toSeconds(at), 0) + " s";
    if (double(now.rssKilobytes) > double(baseline.rssKilobytes) * rssFactor + double(rssSlackKilobytes))
        found.append(compose("{} memory {} kB at {}, from {} kB", name, now.rssKilobytes, when, baseline.rssKilobytes));
    if (now.descriptors > baseline.descriptors + descriptorSlack)
        found.append(compose("{} descriptors {} at {}, from {}", name, now.descriptors, when, baseline.descriptors));
    if (now.threads > baseline.threads + threadSlack)
        found.append(compose("{} threads {} at {}, from {}", name, now.threads, when, baseline.threads));
}

}

std::optional<Usage> usageOf(pid_t pid) {
    const QString status = Files::read(compose("/proc/{}/status", pid)).value_or("");
    if (status.isEmpty())
        return std::nullopt;
    const QDir descriptors(compose("/proc/{}/fd", pid));
    // Without QDir::System, descriptors that lead to sockets, pipes or devices would be missing
    // from the count.
    return Usage{.pid = pid,
                 .rssKilobytes = field(status, "VmRSS"),
                 .descriptors =
                     int(descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()),
                 .threads = int(field(status, "Threads"))};
}

// The first sample is taken before the thread starts, so the series is never empty and growth has
// something to start from.
ResourceSampler::ResourceSampler(Floor& floor, Duration interval) : m_floor(floor) {
    take();
    m_thread = std::thread([this, interval] {
        while (!m_isEnding) {
            take();
            // Sleeps in short steps so that the destructor need not wait out a whole interval.
            for (const auto end = std::chrono::steady_clock::now() + interval;
                 !m_isEnding && std::chrono::steady_clock::now() < end;)
                std::this_thread::sleep_for(50ms);
        }
    });
}

ResourceSampler::~ResourceSampler() {
    // Must be set before the join, or the loop would never end.
    m_isEnding = true;
    m_thread.join();
}

// The inner block releases the mutex before take locks it again; it is not recursive, so holding
// it would deadlock.
void ResourceSampler::enter(const QString& phase) {
    {
        const std::scoped_lock lock(m_mutex);
        m_phase = phase;
    }
    take();
}

QList<Sample> ResourceSampler::samples() const {
    const std::scoped_lock lock(m_mutex);
    return m_samples;
}

// Measures before taking m_mutex, so that slow reads do not hold up samples(). A process that has
// gone, even between the two lookups, is stored with pid 0.
void ResourceSampler::take() {
    const auto usage = [&](const QString& label) {
        const auto pid = m_floor.pidOf(label);
        return pid ? usageOf(*pid).value_or(Usage{}) : Usage{};
    };
    Sample sample{.at = std::chrono::steady_clock::now() - m_start,
                  .engine = usage(AgentLabel::printEngine),
                  .agent = usage(AgentLabel::bluetooth)};
    const std::scoped_lock lock(m_mutex);
    sample.phase = m_phase;
    m_samples.append(sample);
}

QStringList describe(const QList<Sample>& samples) {
    QStringList lines{compose("{}{}{}{}", QString("time").rightJustified(7), QString("  phase   "),
                              QString("engine: pid, RSS, fds, threads").leftJustified(32), "agent: the same")};
    for (const Sample& sample : samples) {
        lines.append(compose("{} s  {}{}  {}", fixedDecimals(toSeconds(sample.at), 0).rightJustified(5),
                             sample.phase.leftJustified(8), cell(sample.engine), cell(sample.agent)));
    }
    return lines;
}

QStringList growth(const QList<Sample>& samples) {
    QStringList found;
    if (samples.isEmpty())
        return found;
    // The last sample before the faults began: both processes warm, having printed on every transport.
    Sample baseline = samples.first();
    // The last "before" sample wins; with none, the very first sample stays the baseline.
    for (const Sample& sample : samples) {
        if (sample.phase == "before")
            baseline = sample;
    }
    // Under load each job under way holds its connections, so what the first quarter of the run held at most is
    // what the rest of it may hold; once the load is over, what was held before it.
    QList<Sample> during;
    std::ranges::copy_if(samples, std::back_inserter(during), [](const Sample& s) { return s.phase == "during"; });
    Sample loaded = baseline;
    // Only descriptors are raised; memory and threads are still held to the baseline. With 40
    // samples the first 10 count, with fewer than 4 none do. If 30 descriptors were held before
    // and 50 at most in this quarter, the limit is 66 during the faults and 46 outside them.
    for (const Sample& sample : during.first(during.size() / 4)) {
        loaded.engine.descriptors = std::max(loaded.engine.descriptors, sample.engine.descriptors);
        loaded.agent.descriptors = std::max(loaded.agent.descriptors, sample.agent.descriptors);
    }
    for (const Sample& sample : samples) {
        const Sample& against = sample.phase == "during" ? loaded : baseline;
        judge("engine", against.engine, sample.engine, sample.at, found);
        judge("agent", against.agent, sample.agent, sample.at, found);
    }
    return found;
}

}
