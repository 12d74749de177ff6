/*
 * Every tool is started through `runCommand`, which waits for its end and returns its output with
 * the exit code. The calls that act on one queue go through `runOnQueue`, which turns away names
 * that would be taken for options. Listings of all queues go through `lpstatOfAllQueues`, which
 * tells a CUPS without queues from one that gave no answer, before their text is parsed. Two
 * atomic flags, shared by all threads, remember whether access was refused and whether listing
 * fails, so that a lasting condition is not reported again at each call.
 */
#include "queues/CupsTools.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <QRegularExpression>

namespace corvane {

namespace {

constexpr char accessAdvice[] = "Permission to manage printers was denied. Join the lpadmin group with "
                                "\"sudo usermod -aG lpadmin $USER\", then log out and in again.";

/// What follows `label` on the first line that holds it, unless that is empty.
std::optional<QString> labelledValue(const QString& text, const QString& label) {
    for (const QString& line : nonEmptyLines(text)) {
        if (const qsizetype at = line.indexOf(label); at >= 0) {
            const QString value = trimmedBlanks(line.sliced(at + label.size()));
            return value.isEmpty() ? std::nullopt : std::optional(value);
        }
    }
    return std::nullopt;
}

/// As a shell takes it, quoted only where it must be.
QString shellWord(const QString& text) {
    static const QRegularExpression plain(R"(^[A-Za-z0-9@%+=:,./_-]+$)");
    // "Dock;7" becomes 'Dock;7'. A single quote cannot be escaped inside single quotes, so the
    // word is closed, given an escaped quote and opened again: it's becomes 'it'\''s'. An empty
    // text does not match the pattern and so becomes '', which keeps its place as an argument.
    return plain.match(text).hasMatch() ? text : "'" + QString(text).replace("'", R"('\'')") + "'";
}

}

QString resumeCommand(const QString& queue) {
    // CUPS allows a queue name such as "Dock;7", which a shell would read as two commands.
    const QString server = qEnvironmentVariable("CUPS_SERVER");
    return server.isEmpty() ? "cupsenable " + shellWord(queue)
                            : compose("cupsenable -h {} {}", shellWord(server), shellWord(queue));
}

CommandResult CupsTools::runCommand(const QString& path, const QStringList& arguments, Duration timeout) {
    const QString tool = path.section(u'/', -1);
    // Holds references to this call's locals, so it must not be kept after `run` returns.
    const auto reportTimeout = [&](qint64 pid) {
        m_reports.log(compose("⚠️ runCommand: '{}' timed out after {}s — sending SIGTERM (pid {})", tool,
                              wholeSeconds(timeout), pid));
    };
    const ProcessResult result =
        m_processes.run({.program = path, .arguments = arguments, .timeout = timeout, .onTimeout = reportTimeout});
    // The reason goes to the log alone: the caller gets an empty output and tells this case by the
    // -1.
    if (result.end == ProcessResult::End::failedToStart) {
        m_reports.log(compose("Failed to run {}: {}", path, result.startError));
        return {{}, -1};
    }
    return {result.text(), result.exitCode};
}

// The one wrapper whose result is checked for a refusal. Running lpadmin by its path through
// `runCommand` would leave the access advice as it was.
CommandResult CupsTools::lpadmin(const QStringList& arguments) {
    CommandResult result = runCommand("/usr/sbin/lpadmin", arguments);
    noteAccess(result);
    return result;
}

CommandResult CupsTools::lpstat(const QStringList& arguments) {
    return runCommand("/usr/bin/lpstat", arguments);
}

CommandResult CupsTools::lpoptions(const QStringList& arguments) {
    return runCommand("/usr/bin/lpoptions", arguments);
}

CommandResult CupsTools::cupsenable(const QString& queue) {
    return runOnQueue("/usr/sbin/cupsenable", queue);
}

CommandResult CupsTools::cupsdisable(const QString& queue, const QString& reason) {
    return runOnQueue("/usr/sbin/cupsdisable", queue, reason.isEmpty() ? QStringList() : QStringList{"-r", reason});
}

CommandResult CupsTools::holdNewJobs(const QString& queue) {
    return runOnQueue("/usr/sbin/cupsdisable", queue, {"--hold"});
}

CommandResult CupsTools::releaseNewJobs(const QString& queue) {
    return runOnQueue("/usr/sbin/cupsenable", queue, {"--release"});
}

CommandResult CupsTools::cupsaccept(const QString& queue) {
    return runOnQueue("/usr/sbin/cupsaccept", queue);
}

CommandResult CupsTools::cupsreject(const QString& queue, const QString& reason) {
    return runOnQueue("/usr/sbin/cupsreject", queue, reason.isEmpty() ? QStringList() : QStringList{"-r", reason});
}

CommandResult CupsTools::cancel(const QStringList& arguments) {
    return runCommand("/usr/bin/cancel", arguments);
}

CommandResult CupsTools::setJobHoldDefault(const QString& queue, const QString& value) {
    // The value becomes part of a single "-o" argument, in which CUPS takes a space as the start
    // of the next option, so a value with a space could set more than the hold. A refusal looks
    // like a failed tool, with exit code 1 and a text, though nothing was run.
    if (queue.isEmpty() || queue.startsWith(u'-') || value.isEmpty() || value.contains(u' '))
        return {compose("'{}' cannot be set on '{}'", value, queue), 1};
    return lpadmin({"-p", queue, "-o", "job-hold-until-default=" + value});
}

CommandResult CupsTools::releaseJob(const QString& job) {
    if (job.isEmpty() || job.startsWith(u'-'))
        return {compose("'{}' cannot be used as a job", job), 1};
    // "-i" makes lp change an existing job instead of printing a new one.
    return runCommand("/usr/bin/lp", {"-i", job, "-H", "resume"});
}

// These tools know no "--", so a name that begins with a dash would be read as an option.
CommandResult CupsTools::runOnQueue(const QString& path, const QString& queue, const QStringList& options) {
    if (queue.isEmpty() || queue.startsWith(u'-'))
        return {compose("'{}' cannot be used as a queue name", queue), 1};
    return runCommand(path, options + QStringList{queue});
}

void CupsTools::noteAccess(const CommandResult& result) {
    // The flag starts as false, so a first success reports nothing. The first refusal logs the
    // advice and passes it on, a second one is silent, and the next success passes on the empty
    // text. The exchange is atomic, so of two threads that bring the same news only one reports
    // it; it is not reached for other failures, which leave the flag alone.
    const bool isRefused =
        !result.succeeded() && (result.output.contains("Forbidden") || result.output.contains("Unauthorized"));
    // Any other failure says nothing about the user's rights.
    if ((!isRefused && !result.succeeded()) || m_isRefused.exchange(isRefused) == isRefused)
        return;
    if (isRefused)
        m_reports.log(accessAdvice);
    if (m_reports.accessChanged)
        m_reports.accessChanged(isRefused ? accessAdvice : "");
}

std::optional<QueueList> CupsTools::listQueues() {
    const auto text = lpstatOfAllQueues({"-v"});
    return text ? std::optional(parseLpstatV(*text)) : std::nullopt;
}

std::optional<QString> CupsTools::lpstatOfAllQueues(const QStringList& arguments) {
    const CommandResult result = lpstat(arguments);
    // A CUPS without queues also makes lpstat exit with 1, so the message has to decide. Without
    // this case a fresh system would count as an outage, and `listQueues` would give nothing
    // instead of an empty list.
    const bool hasNoQueues = result.exitCode == 1 && result.output.contains("No destinations added");
    if (result.succeeded() || hasNoQueues) {
        m_isListingFailing = false;
        return result.output;
    }
    // The list is asked for every few seconds; one line for each outage is enough.
    if (!m_isListingFailing.exchange(true))
        m_reports.log(
            compose("Listing the print queues failed (lpstat exit {}): {}", result.exitCode, result.excerpt(200)));
    return std::nullopt;
}

std::optional<QString> CupsTools::queueURI(const QString& queue) {
    const auto found = findQueue(listQueues().value_or(QueueList()), queue);
    return found ? std::optional(found->uri) : std::nullopt;
}

std::optional<QueueStop::States> CupsTools::queueStops() {
    const auto text = lpstatOfAllQueues({"-p"});
    return text ? std::optional(QueueStop::parse(*text)) : std::nullopt;
}

std::optional<QueueStop::State> CupsTools::queueStop(const QString& queue) {
    if (queue.isEmpty() || queue.startsWith(u'-'))
        return std::nullopt;
    const CommandResult result = lpstat({"-p", queue});
    const QueueStop::States states = QueueStop::parse(result.output);
    // CUPS may have changed the letter case of the name.
    if (!result.succeeded() || states.size() != 1)
        return std::nullopt;
    // Taken by position, as a lookup under `queue` could miss for that reason; the size check
    // guarantees that there is an entry.
    return states.begin().value();
}

std::optional<QStringList> CupsTools::queuesNotAccepting() {
    const auto text = lpstatOfAllQueues({"-a"});
    return text ? std::optional(QueueStop::notAccepting(*text)) : std::nullopt;
}

std::optional<QueueJobs::Jobs> CupsTools::jobsNotEnded() {
    const auto text = lpstatOfAllQueues({"-l", "-o"});
    return text ? std::optional(QueueJobs::parse(*text)) : std::nullopt;
}

std::optional<QString> CupsTools::queueDescription(const QString& queue) {
    if (queue.startsWith(u'-'))
        return std::nullopt;
    // The exit code is not looked at: output without a "Description:" line gives nothing, whatever
    // the cause.
    return labelledValue(lpstat({"-l", "-p", queue}).output, "Description:");
}

std::optional<bool> CupsTools::holdsJobs(const QString& queue) {
    if (queue.isEmpty() || queue.startsWith(u'-'))
        return std::nullopt;
    const CommandResult jobs = lpstat({"-o", queue});
    // Each unfinished job has its line, so blank output from a successful run means false. A
    // failed run gives nothing, which a caller must not take for false.
    return jobs.succeeded() ? std::optional(!jobs.output.trimmed().isEmpty()) : std::nullopt;
}

std::optional<QString> CupsTools::defaultQueue() {
    // From "system default destination: Dock" this gives "Dock". When no default is set, lpstat's
    // message has no colon after "destination", so the label is not found and the result is
    // nothing.
    return labelledValue(lpstat({"-d"}).output, "destination: ");
}

}
