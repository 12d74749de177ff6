/*
 * Writes a block piece by piece and counts what was accepted.
 */
#include "link/PacedTransfer.h"

namespace corvane {

qsizetype PacedTransfer::writeChunks(Clock& clock, QByteArrayView data,
                                     const std::function<bool(QByteArrayView)>& write) const {
    qsizetype sent = 0;
    if (onProgress)
        onProgress(sent, data.size());
    while (sent < data.size()) {
        // 10000 bytes go out as 4096, 4096 and 1808; a chunk size of zero counts as 1, so the loop
        // still advances.
        const QByteArrayView chunk = data.sliced(sent, std::clamp<qsizetype>(chunkSize, 1, data.size() - sent));
        if (!write(chunk))
            break;
        sent += chunk.size();
        if (onProgress)
            onProgress(sent, data.size());
        // No pause follows the last chunk.
        if (interChunkDelay > 0s && sent < data.size())
            clock.sleepFor(interChunkDelay);
    }
    return sent;
}

}
