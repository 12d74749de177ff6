/// Memory that holds a copy of some bytes and that nobody can change once it is made, handed to another process as a
/// descriptor, so that a process which a document may take over can read it but neither write nor shrink it under
/// the one that made it. Plain functions, for any thread.
///
/// A back end gives a descriptor whose size is that of the bytes and through which they can only be read: on Linux
/// memory of no file, sealed. A system without seals can meet the same with memory it opens again read-only.
#pragma once

#include "core/UniqueFd.h"

#include <QByteArrayView>

namespace corvane::SealedMemory {

/// None when the system gives no such memory, or not enough of it.
[[nodiscard]] UniqueFd copyOf(QByteArrayView bytes);

}
