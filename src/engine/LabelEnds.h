/// Where a document in the printer's own language may be cut between two labels, so that a send that is asked to stop
/// ends after the label under way rather than prints the rest of a long job. Pure; any thread.
#pragma once

#include "label/LabelJob.h"

namespace corvane::LabelEnds {

/// The job with each piece cut after every label that it prints (ZPL's `^XZ`, TSPL's `PRINT`), as the printer reads
/// the stream; what follows a piece's last label stays with it. A piece that the printer could read in more than one
/// way stays whole, as does a packed one.
[[nodiscard]] LabelJob split(const LabelJob& job);

}
