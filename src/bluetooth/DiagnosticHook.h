/// Where the step-by-step lines of the BLE transport and of the pairer go. Main thread only.
#pragma once

#include <QString>

#include <functional>

namespace corvane {

class DiagnosticHook {
public:
    using Sink = std::function<void(const QString& line)>;

    /// A sink that writes INFO records of `module` to the structured log.
    [[nodiscard]] static Sink toStructuredLog(const QString& module);

    /// Gives the sink that was set before, for whoever borrows the hook to put back. None is set at first.
    Sink exchange(Sink sink);

    /// Passes the line on with its secrets masked.
    void operator()(const QString& line) const;

private:
    Sink m_sink;
};

}
