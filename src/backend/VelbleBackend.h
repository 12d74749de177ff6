/// What the `velble` CUPS backend does with a job: it hands it to the Bluetooth spool and waits for the answer. The
/// scheduler runs it as root, so it never touches Bluetooth itself. Blocks.
#pragma once

#include "core/Clock.h"

#include <functional>
#include <stop_token>

namespace corvane::VelbleBackend {

struct Job {
    QString number;
    QString deviceURI;
    QString file; // Empty for standard input.
};

struct Surroundings {
    QString spoolFolder;
    Clock& clock;
    std::function<void(const QString& message)> report;
    std::stop_token cancelled;
};

/// False when the job has not been delivered. An empty job succeeds.
[[nodiscard]] bool print(const Job& job, const Surroundings& around);

}
