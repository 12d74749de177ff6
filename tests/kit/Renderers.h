/// Finds the engine's rendering processes, for tests that end one as a crash would.
#pragma once

#include <QList>
#include <QtGlobal>

namespace corvane::test {

/// A `corvane-render` of that parent that has spent half a second of processor time, and so is deep in a document
/// rather than waiting for one or starting; 0 while there is none.
[[nodiscard]] qint64 busyRenderer(qint64 parent);

/// Every `corvane-render` of that parent that still runs.
[[nodiscard]] QList<qint64> renderers(qint64 parent);

/// Whether that process and all its threads have ended, though its parent may not have seen it yet.
[[nodiscard]] bool hasEnded(qint64 pid);

}
