/// A document handed from the engine to its renderer in memory that both map, rather than through their socket: a few
/// megabytes of raster would otherwise go through the socket's small buffer in dozens of turns of both processes. The
/// engine writes it once into `SealedMemory`; the renderer maps it read-only. Plain functions, for whichever thread
/// exchanges with one renderer.
#pragma once

#include "core/UniqueFd.h"

#include <QByteArray>

#include <optional>

namespace corvane::SharedDocument {

/// Sends `bytes`, which are few, with `descriptor` beside them. The socket must be ready to take them.
[[nodiscard]] bool sendWith(int socket, QByteArrayView bytes, int descriptor);

/// Receives `size` bytes and the descriptor sent beside them; none for bytes that came without one.
[[nodiscard]] std::optional<UniqueFd> receiveWith(int socket, QByteArray& bytes, qsizetype size);

/// The document mapped read-only for as long as this lives; its bytes are not copied.
class Mapping {
public:
    /// Empty when the memory is not a document of `size` bytes.
    Mapping(const UniqueFd& memory, qint64 size);
    ~Mapping();
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    [[nodiscard]] bool isValid() const { return m_isValid; }
    /// Refers to the mapping: kept no longer than this object.
    [[nodiscard]] QByteArray bytes() const;

private:
    void* m_address = nullptr;
    qint64 m_size = 0;
    bool m_isValid = false;
};

}
