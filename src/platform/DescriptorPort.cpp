/*
 * Moves raw bytes through a descriptor that it owns and makes non-blocking, so that reads and
 * writes return with what the system can handle at once.
 */
#include "platform/DescriptorPort.h"

#include <cerrno>

#include <fcntl.h>

namespace corvane {

DescriptorPort::DescriptorPort(UniqueFd descriptor) : m_descriptor(std::move(descriptor)) {
    setBlocking(false);
}

void DescriptorPort::setBlocking(bool isBlocking) {
    // The other status flags are kept; if they cannot be read, nothing is changed.
    if (const int flags = ::fcntl(descriptor(), F_GETFL); flags >= 0)
        ::fcntl(descriptor(), F_SETFL, isBlocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

QByteArray DescriptorPort::read(qsizetype maxSize) {
    QByteArray bytes(maxSize, Qt::Uninitialized);
    // A failure gives -1, also when nothing is waiting, and becomes an empty array like the 0 at
    // the end of the stream.
    bytes.truncate(std::max<qsizetype>(::read(descriptor(), bytes.data(), size_t(maxSize)), 0));
    return bytes;
}

SerialPort::Written DescriptorPort::write(QByteArrayView bytes) {
    const ssize_t count = ::write(descriptor(), bytes.data(), size_t(bytes.size()));
    return count >= 0 ? Written{.count = count} : Written{.error = std::errc(errno)};
}

}
