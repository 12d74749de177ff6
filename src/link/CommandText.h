/// Reads a stream of TSPL or ZPL as the printer does: which of its bytes are commands, and whether a label in it is
/// whole, so that the spool knows whether a job cut off by a broken link may have printed. Pure; any thread.
#pragma once

#include <QByteArray>

namespace corvane::CommandText {

/// Without the image bytes of `BITMAP` and `^GFB`, which may hold anything.
[[nodiscard]] QByteArray textOnly(const QByteArray& data);

/// Whether the data ends at least one label: a TSPL `PRINT` command or a ZPL `^XZ`. A `PRINT` whose line end is
/// still missing counts, since whatever comes next may end the line for it.
[[nodiscard]] bool holdsCompleteLabel(const QByteArray& data);

}
