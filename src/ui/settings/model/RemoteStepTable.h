/// What the settings window's tables of remote steps have in common.
#pragma once

#include "core/Logger.h"
#include "support/RemoteBus.h"

namespace corvane {

inline constexpr char remoteStepModule[] = "MoreSettingsSheet";

inline void logRemoteStep(LogLevel level, const QString& message) {
    Logger::log(level, LogCategory::support, remoteStepModule, message);
}

template <typename Subject>
struct RemoteStepRow {
    const char* action;
    void (*perform)(const Subject& subject, const RemoteStep& step);
};

template <typename Subject, std::size_t count>
void performRemoteStep(const RemoteStepRow<Subject> (&table)[count], const Subject& subject, const RemoteStep& step) {
    for (const auto& row : table) {
        if (step.action == row.action)
            return row.perform(subject, step);
    }
}

}
