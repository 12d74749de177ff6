/// Stands in for the system's tools: answers from a script and records what was run. Usable from any thread.
#pragma once

#include "core/ProcessRunner.h"

#include <mutex>
#include <vector>

namespace corvane::test {

/// A command line here is the tool's file name and its arguments, joined by blanks: "lpstat -v".
class ScriptedRunner final : public ProcessRunner {
public:
    using Handler = std::function<ProcessResult(const ProcessRequest&)>;

    /// Answers the command lines that begin with `prefix`. The rule added last wins; a line that no rule fits
    /// succeeds without output.
    void on(const QString& prefix, Handler handler);
    void on(const QString& prefix, const QString& output, int exitCode = 0);
    void timeOut(const QString& prefix);

    /// The command lines run so far that begin with `prefix`.
    [[nodiscard]] QStringList commandLines(const QString& prefix = {}) const;
    [[nodiscard]] std::vector<ProcessRequest> requests() const;
    void forgetRequests();

    ProcessResult run(const ProcessRequest& request) override;

private:
    struct Rule {
        QString prefix;
        Handler handler;
    };

    mutable std::mutex m_mutex;
    std::vector<Rule> m_rules;
    std::vector<ProcessRequest> m_requests;
};

}
