/*
 * Keeps one record in a file of two equal slots, writing each time to the slot that does not hold
 * the newest copy. The constructor reads both slots, takes the valid one with the higher
 * generation, and then claims the file's full size on disk, building a new file beside the old one
 * when the size differs. Once the store is open, the members for the newest slot, the generation
 * and the record change only after a slot has been written and synced.
 */
#include "core/ReservedStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane {

namespace {

// A slot: the mark, the generation, the record's length, four bytes kept for later, the checksum, the record.
constexpr QByteArrayView mark = "CVRSTOR1";
constexpr qsizetype generationAt = 8;
constexpr qsizetype lengthAt = 16;
constexpr qsizetype checksumAt = 24;
constexpr qsizetype checksumLength = 32;
constexpr qsizetype headerSize = checksumAt + checksumLength;
constexpr int slotCount = 2;

// Covers the generation and the length as well as the record, so a slot with only part of its
// header replaced fails too. Both numbers are hashed as little-endian bytes, the form in which the
// slot stores them.
QByteArray checksumOf(quint64 generation, quint32 length, QByteArrayView record) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const quint64 generationBytes = qToLittleEndian(generation);
    const quint32 lengthBytes = qToLittleEndian(length);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&generationBytes), sizeof generationBytes));
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&lengthBytes), sizeof lengthBytes));
    hash.addData(record);
    return hash.result();
}

bool readAllAt(int fd, char* into, qsizetype size, qint64 offset) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, into, std::size_t(size), offset);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of the file counts as a failure, so true means that the whole buffer is filled.
        if (got <= 0)
            return false;
        into += got;
        size -= got;
        offset += got;
    }
    return true;
}

bool writeAllAt(int fd, QByteArrayView content, qint64 offset) {
    while (!content.isEmpty()) {
        const ssize_t written = ::pwrite(fd, content.data(), std::size_t(content.size()), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content = content.sliced(written);
        offset += written;
    }
    return true;
}

/// So that a file just renamed into its place is there after a power cut too.
void syncFolderOf(const QString& path) {
    const UniqueFd folder(::open(QFile::encodeName(QFileInfo(path).path()), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder)
        ::fsync(folder.get());
}

}

ReservedStore::ReservedStore(QString path, qsizetype capacity, mode_t mode)
    : m_path(std::move(path)), m_capacity(capacity), m_mode(mode) {
    // Must come before reserve(), which copies the record and generation found here into any file
    // that it makes.
    open();
    reserve();
}

qint64 ReservedStore::fileSize(qsizetype capacity) {
    return slotCount * (headerSize + capacity);
}

void ReservedStore::open() {
    const QByteArray name = QFile::encodeName(m_path);
    m_file = UniqueFd(::open(name, O_RDWR | O_CLOEXEC));
    m_isWritable = bool(m_file);
    // A file that can be read but not written still yields its record. m_isWritable stays false,
    // which makes reserve() replace the file instead of writing into it.
    if (!m_file && errno != ENOENT)
        m_file = UniqueFd(::open(name, O_RDONLY | O_CLOEXEC));
    if (!m_file)
        return;
    struct stat status {};
    // Two bare headers take 112 bytes, so a shorter file cannot hold two slots. m_slotSize stays 0
    // here, and reserve() then makes a new file.
    if (::fstat(m_file.get(), &status) != 0 || status.st_size < slotCount * headerSize ||
        status.st_size % slotCount != 0) {
        m_isDamaged = true;
        return;
    }
    // Taken from the file and not from m_capacity, so that slots made for another capacity are
    // found at their real offsets.
    m_slotSize = status.st_size / slotCount;
    for (int index = 0; index < slotCount; ++index) {
        std::optional<Slot> slot = readSlot(index);
        // The first valid slot is taken whatever its generation; the second replaces it only with
        // a higher one.
        if (slot && (m_newestSlot < 0 || slot->generation > m_generation)) {
            m_newestSlot = index;
            m_generation = slot->generation;
            m_record = std::move(slot->record);
        }
    }
    m_isDamaged = m_newestSlot < 0;
}

std::optional<ReservedStore::Slot> ReservedStore::readSlot(int index) const {
    QByteArray content(m_slotSize, Qt::Uninitialized);
    // The unused slot of a new file is all zeros and stops here, at the mark.
    if (!readAllAt(m_file.get(), content.data(), content.size(), index * m_slotSize) ||
        QByteArrayView(content).first(mark.size()) != mark)
        return std::nullopt;
    const auto generation = qFromLittleEndian<quint64>(content.constData() + generationAt);
    const auto length = qFromLittleEndian<quint32>(content.constData() + lengthAt);
    // The length is not yet covered by a verified checksum, so it is bounded before it is used to
    // slice the content.
    if (length > quint64(m_slotSize - headerSize))
        return std::nullopt;
    const QByteArrayView record = QByteArrayView(content).sliced(headerSize, length);
    if (QByteArrayView(content).sliced(checksumAt, checksumLength) != checksumOf(generation, length, record))
        return std::nullopt;
    return Slot{generation, record.toByteArray()};
}

// The caller must have checked the record against the capacity, or slot 0 would run into slot 1.
// The offset comes from m_capacity because reserve() calls this for a new file while m_slotSize
// still describes the old one. Bytes of a longer, earlier record may remain behind a shorter one;
// the stored length keeps readers from them.
bool ReservedStore::writeSlot(int fd, int index, quint64 generation, QByteArrayView record) const {
    const auto length = quint32(record.size());
    QByteArray header(headerSize, '\0');
    header.replace(0, mark.size(), mark.toByteArray());
    qToLittleEndian(generation, header.data() + generationAt);
    qToLittleEndian(length, header.data() + lengthAt);
    header.replace(checksumAt, checksumLength, checksumOf(generation, length, record));
    header.append(record);
    return writeAllAt(fd, header, index * (headerSize + m_capacity)) && ::fdatasync(fd) == 0;
}

bool ReservedStore::reserve() {
    const qint64 size = fileSize(m_capacity);
    if (m_file && m_isWritable && m_slotSize * slotCount == size) // Free when the room is held already.
        return m_isReserved = ::posix_fallocate(m_file.get(), 0, size) == 0;

    // Made aside and put in place whole, so that the record there stays until its copy with the room is durable.
    const QString aside = m_path + ".new";
    // A leftover from an interrupted attempt would make O_EXCL fail.
    QFile::remove(aside);
    QDir().mkpath(QFileInfo(m_path).path());
    UniqueFd made(::open(QFile::encodeName(aside), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, m_mode));
    const QByteArray record = m_record.value_or(QByteArray());
    // The steps run in this order so that the rename comes last: when any of them fails, the file
    // at m_path and the members for its record stay as they were. A record too large for a smaller
    // new capacity also ends here.
    if (!made || ::posix_fallocate(made.get(), 0, size) != 0 || record.size() > m_capacity ||
        !writeSlot(made.get(), 0, m_generation + 1, record) ||
        std::rename(QFile::encodeName(aside), QFile::encodeName(m_path)) != 0) {
        made.reset();
        QFile::remove(aside);
        return m_isReserved = false;
    }
    syncFolderOf(m_path);
    m_file = std::move(made);
    m_slotSize = size / slotCount;
    m_isWritable = m_isReserved = true;
    m_newestSlot = 0;
    ++m_generation;
    m_record = record;
    return true;
}

bool ReservedStore::write(QByteArrayView record) {
    if (record.size() > m_capacity || (!isReserved() && !reserve()))
        return false;
    // In a new store reserve() puts generation 1 in slot 0, so the first write goes to slot 1 as
    // generation 2 and the next to slot 0 as generation 3.
    const int slot = m_newestSlot == 0 ? 1 : 0;
    // After a failure the members still name the other slot as the newest, so a retry goes to this
    // same slot again.
    if (!writeSlot(m_file.get(), slot, m_generation + 1, record))
        return false;
    m_newestSlot = slot;
    ++m_generation;
    m_record = record.toByteArray();
    return true;
}

}
