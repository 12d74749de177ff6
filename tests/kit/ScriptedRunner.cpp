/*
 * Answers each request from the first rule whose prefix fits its command line, and keeps the
 * request for the test to look up. Rules and requests share one mutex, which is held for the
 * lookup but not while a handler runs.
 */
#include "kit/ScriptedRunner.h"

#include <csignal>

namespace corvane::test {

namespace {

QString commandLine(const ProcessRequest& request) {
    // The program's folder is dropped: `/usr/bin/lpstat` with `-v` gives "lpstat -v".
    return (QStringList(request.program.section(u'/', -1)) + request.arguments).join(u' ');
}

}

void ScriptedRunner::on(const QString& prefix, Handler handler) {
    const std::scoped_lock lock(m_mutex);
    // In front, because `run` takes the first fit: a later "lpstat -v" beats an earlier "lpstat",
    // but not the other way round.
    m_rules.insert(m_rules.begin(), {prefix, std::move(handler)});
}

void ScriptedRunner::on(const QString& prefix, const QString& output, int exitCode) {
    on(prefix, [=](const ProcessRequest&) { return ProcessResult{.exitCode = exitCode, .output = output.toUtf8()}; });
}

void ScriptedRunner::timeOut(const QString& prefix) {
    on(prefix, [](const ProcessRequest& request) {
        if (request.onTimeout)
            request.onTimeout(4242);
        return ProcessResult{.end = ProcessResult::End::timedOut, .exitCode = SIGTERM};
    });
}

QStringList ScriptedRunner::commandLines(const QString& prefix) const {
    QStringList lines;
    // Works on a copy, so the lock is not held while the lines are built.
    for (const ProcessRequest& request : requests()) {
        if (const QString line = commandLine(request); line.startsWith(prefix))
            lines.append(line);
    }
    return lines;
}

std::vector<ProcessRequest> ScriptedRunner::requests() const {
    const std::scoped_lock lock(m_mutex);
    return m_requests;
}

void ScriptedRunner::forgetRequests() {
    const std::scoped_lock lock(m_mutex);
    m_requests.clear();
}

ProcessResult ScriptedRunner::run(const ProcessRequest& request) {
    const QString line = commandLine(request);
    std::unique_lock lock(m_mutex);
    // Recorded before the answer, so a request without a rule is kept too.
    m_requests.push_back(request);
    const auto rule = std::ranges::find_if(m_rules, [&](const Rule& row) { return line.startsWith(row.prefix); });
    if (rule == m_rules.end())
        return {};
    // A copy, since another thread may add a rule and move the rows once the lock is gone. The
    // handler may then call this runner itself, which would deadlock under the lock.
    const Handler handler = rule->handler;
    lock.unlock();

    ProcessResult result = handler(request);
    if (request.onOutput && !result.output.isEmpty())
        request.onOutput(result.output);
    return result;
}

}
