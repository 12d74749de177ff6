// Sealed memory of no file: once sealed, neither this process nor the one it is given to can write, grow or shrink it.

#include "platform/SealedMemory.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace corvane::SealedMemory {

UniqueFd copyOf(QByteArrayView bytes) {
    UniqueFd memory(::memfd_create("corvane-document", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory)
        return {};
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t count =
            ::write(memory.get(), bytes.data() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno != EINTR)
            return {};
        written += std::max<ssize_t>(count, 0);
    }
    // A shrunk mapping would end the reader with SIGBUS; a written one would change what it read.
    if (::fcntl(memory.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return {};
    return memory;
}

}
