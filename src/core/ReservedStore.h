/// A small record that must survive a disk that fills: its file takes all the room that the record may ever need when
/// the store is opened, and each write goes in place into that room. The file holds two slots, each with a generation
/// and a checksum; a write goes to the older slot, so that a write cut short by a crash or a failing disk leaves the
/// newer one whole, and a reader takes the newest slot that checks out. Neither a full disk nor a torn write costs
/// more than the record being written.
///
/// One owner, which calls it from one thread at a time; it blocks.
#pragma once

#include "core/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace corvane {

class ReservedStore {
public:
    /// Opens the store at `path`, or makes it, with room for a record of up to `capacity` bytes. A store that an
    /// earlier version made with other room is remade with this room, keeping its record. Where there is no room, or
    /// the folder cannot be written, it still reads what the file holds, and `isReserved` says so.
    ReservedStore(QString path, qsizetype capacity, mode_t mode = 0600);

    /// Whether the room is held, so that a write can fail only on a failing disk.
    [[nodiscard]] bool isReserved() const { return m_isReserved; }

    /// Tries again to take the room, after a disk that was full may have been freed. Whether it is held now.
    bool reserve();

    /// The newest record written, or nothing when the file is missing or neither slot checks out.
    [[nodiscard]] const std::optional<QByteArray>& record() const { return m_record; }

    /// Whether the file exists but neither slot checks out: what was written there is lost.
    [[nodiscard]] bool isDamaged() const { return m_isDamaged; }

    /// Replaces the record, and is durable on success. Fails on a record beyond the capacity, and when the room is
    /// not held and cannot be taken now; the record before it is kept then.
    [[nodiscard]] bool write(QByteArrayView record);

    [[nodiscard]] const QString& path() const { return m_path; }
    /// The size of the file that holds it.
    [[nodiscard]] static qint64 fileSize(qsizetype capacity);

private:
    struct Slot {
        quint64 generation = 0;
        QByteArray record;
    };

    void open();
    [[nodiscard]] std::optional<Slot> readSlot(int index) const;
    [[nodiscard]] bool writeSlot(int fd, int index, quint64 generation, QByteArrayView record) const;

    const QString m_path;
    const qsizetype m_capacity;
    const mode_t m_mode;
    UniqueFd m_file;
    qint64 m_slotSize = 0; // Of the file as it is; 0 while there is none.
    bool m_isWritable = false;
    bool m_isReserved = false;
    bool m_isDamaged = false;
    int m_newestSlot = -1;
    quint64 m_generation = 0;
    std::optional<QByteArray> m_record;
};

}
