/// Ends the rendering process as soon as it holds more memory than it may. A thread of its own looks every few
/// milliseconds, so that it acts also while the main thread is deep in a library call that never returns.
///
/// A resource limit alone would do it with no thread, but the sanitizers reserve terabytes of address space, and an
/// allocation that fails inside a library ends the process as a crash, not as a document that was too large.
#pragma once

#include <QtGlobal>

namespace corvane::MemoryWatch {

/// Also sets a limit on the address space, well above `bytes`, where the build has no sanitizer: memory can be
/// taken faster than the thread looks.
void start(qint64 bytes);

/// The thread looks only while a document is being rendered, between these two.
void beginWork();
void endWork();

/// The resident memory of this process.
[[nodiscard]] qint64 residentBytes();

/// Of that, what is this process's own: its heap and stacks, not the pages of its libraries and files.
[[nodiscard]] qint64 privateBytes();

}
