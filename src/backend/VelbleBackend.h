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
    /// For the user: the scheduler shows it as the job's and the queue's state.
    std::function<void(const QString& message)> alert;
    std::stop_token cancelled;
};

enum class Result {
    delivered, // Also an empty job.
    failed,    // Nothing of it went out.
    mayHavePrinted,
};

[[nodiscard]] Result print(const Job& job, const Surroundings& around);

}
