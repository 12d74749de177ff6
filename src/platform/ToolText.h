/// Reading what the system's tools and settings files say. For the back ends.
#pragma once

#include "core/ProcessRunner.h"

#include <optional>

namespace corvane::ToolText {

/// The standard output of a tool that came to its end, whatever its status; otherwise the empty text.
[[nodiscard]] QString outputOf(ProcessRunner& tools, const QString& program, const QStringList& arguments,
                               Duration timeout = 10s);

/// What follows `label` in each line that begins with it. Lines and values lose the blanks at their ends.
[[nodiscard]] QStringList valuesAfter(const QString& text, const QString& label);

/// The first and the last of those; none when there is none or it is empty.
[[nodiscard]] std::optional<QString> firstValueAfter(const QString& text, const QString& label);
[[nodiscard]] std::optional<QString> lastValueAfter(const QString& text, const QString& label);

}
