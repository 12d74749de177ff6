/// What a dying process can still find out and write down about itself.
#pragma once

#include <QStringList>

#include <optional>

namespace corvane {

struct ThrownException {
    QString name;
    std::optional<QString> reason;
    QStringList callStack; // Innermost first, each "<number> <library> <address> <symbol> + <offset>".
};

namespace Crashes {

/// For a terminate handler, which runs before the thrower's stack is unwound. Nothing when none was thrown.
[[nodiscard]] std::optional<ThrownException> currentException();

struct ReportOptions {
    QString folder;
    QString bundleID;
    QString osVersion;
};

/// From now on a fatal signal leaves a report in the folder (docs/protocols.md), and then takes its usual course.
/// Call it once, on the main thread: that is the one thread whose stack may even overflow.
void reportSignals(const ReportOptions& options);

/// Puts the earlier handlers back.
void stopReportingSignals();

}

}
