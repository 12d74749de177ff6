/*
 * Passes a descriptor over a Unix socket and maps the memory behind it. `sendWith` attaches the
 * descriptor to a few bytes, `receiveWith` collects both at the other end, and `Mapping` checks
 * the memory's size before giving access to it.
 */
#include "label/SharedDocument.h"

#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::SharedDocument {

namespace {

/// Room for one descriptor beside the bytes.
struct Message {
    iovec piece{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};

    Message(void* bytes, qsizetype size) : piece{.iov_base = bytes, .iov_len = static_cast<size_t>(size)} {
        header.msg_iov = &piece;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
    }
    // The header points into this very object, so a copy would refer to the original's buffers.
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
};

}

bool sendWith(int socket, QByteArrayView bytes, int descriptor) {
    Message message(const_cast<char*>(bytes.data()), bytes.size());
    cmsghdr* rights = CMSG_FIRSTHDR(&message.header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(int));
    ssize_t sent = -1;
    // A full socket fails at once instead of blocking, and a closed one gives an error instead of
    // a signal. Only an interrupted call is repeated; a partial send counts as failure.
    do
        sent = ::sendmsg(socket, &message.header, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent == bytes.size();
}

std::optional<UniqueFd> receiveWith(int socket, QByteArray& bytes, qsizetype size) {
    bytes.resize(size);
    UniqueFd received;
    for (qsizetype taken = 0; taken < size;) {
        // Made anew for each round, because the call changes the header and the bytes may arrive
        // in several pieces. After an interrupted call the control buffer is still zeroed, so the
        // search below finds nothing in it.
        Message message(bytes.data() + taken, size - taken);
        const ssize_t count = ::recvmsg(socket, &message.header, MSG_CMSG_CLOEXEC);
        if (count == 0 || (count < 0 && errno != EINTR))
            return std::nullopt;
        for (cmsghdr* part = CMSG_FIRSTHDR(&message.header); part; part = CMSG_NXTHDR(&message.header, part)) {
            if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS &&
                part->cmsg_len == CMSG_LEN(sizeof(int))) {
                int descriptor = -1;
                std::memcpy(&descriptor, CMSG_DATA(part), sizeof(int));
                received = UniqueFd(descriptor);
            }
        }
        taken += std::max<ssize_t>(count, 0);
    }
    if (!received)
        return std::nullopt;
    return received;
}

Mapping::Mapping(const UniqueFd& memory, qint64 size) : m_size(size) {
    // The size must match exactly: touching pages beyond the end of the memory would raise a
    // signal instead of returning an error.
    struct stat status {};
    if (!memory || ::fstat(memory.get(), &status) != 0 || status.st_size != size || size < 0)
        return;
    // `mmap` refuses a length of zero, so an empty document is valid without an address; `isValid`
    // tells it from a failure, `bytes` does not.
    if (size == 0) {
        m_isValid = true;
        return;
    }
    // Mapped whole at once: one call instead of a fault for every 4 kB that the renderer reads.
    void* address = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, memory.get(), 0);
    if (address == MAP_FAILED)
        return;
    m_address = address;
    m_isValid = true;
}

Mapping::~Mapping() {
    if (m_address)
        ::munmap(m_address, static_cast<size_t>(m_size));
}

QByteArray Mapping::bytes() const {
    return m_address ? QByteArray::fromRawData(static_cast<const char*>(m_address), m_size) : QByteArray();
}

}
