/// The plain-text files with which support can adjust an engine. They are optional, and read anew by every call.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"

#include <QStringList>

#include <optional>

namespace corvane::EngineOptions {

/// `ipp-suppress-attributes`: printer attributes to keep from clients, one a line.
[[nodiscard]] QStringList suppressedAttributes(const Paths& paths);

/// The formats that the engine renders, then those of `ipp-extra-formats`, one a line.
[[nodiscard]] QStringList documentFormats(const Paths& paths);

/// `engine-net-probe-interval`: the seconds between two probes of a network printer.
[[nodiscard]] std::optional<Duration> netProbeInterval(const Paths& paths);

}
