/// The user's default web browser, for a file that another application would open if it were left to the file's type.
#pragma once

#include "core/Outcome.h"

#include <QString>

#include <optional>

namespace corvane {

class ProcessRunner;

namespace WebBrowser {

/// The path by which the system knows the application that opens web addresses. Blocks: for workers.
[[nodiscard]] std::optional<QString> defaultApplication(ProcessRunner& processes);
/// The same for the application that opens files of `mimeType`, such as "application/pdf": nothing when none does.
[[nodiscard]] std::optional<QString> defaultApplicationFor(ProcessRunner& processes, const QString& mimeType);

/// Starts the application, which lives on by itself. Success means only that it was started.
[[nodiscard]] Outcome open(const QString& application, const QString& file);

}

}
