/// How a large block, such as a firmware image, is written to a printer: over USB and over TCP alike.
#pragma once

#include "core/Clock.h"

#include <QByteArray>

#include <functional>

namespace corvane {

struct PacedTransfer {
    qsizetype chunkSize = 4096;
    Duration interChunkDelay{};
    QByteArray trailer;
    Duration postWriteDwell{}; // How long to listen to the printer afterwards.

    // Both are optional, and are called on the transferring thread.
    std::function<void(qsizetype sent, qsizetype total)> onProgress;
    std::function<void(const QByteArray& bytes)> onDwellByte;

    /// Hands `data` to `write` chunk by chunk, with the pauses and the progress reports, until `write` gives false.
    /// Gives the offset of the chunk that failed, or the size of `data`.
    qsizetype writeChunks(Clock& clock, QByteArrayView data, const std::function<bool(QByteArrayView)>& write) const;
};

}
