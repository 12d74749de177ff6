/*
 * Tests a store that keeps its newest record in a file of fixed size. The file has two slots that
 * are written in turn, so the previous record survives while the next is being written. Tests
 * close a store by leaving its scope, change the file's bytes or the requested capacity, and open
 * it again to see what can still be read. That reopening matters, because only then does the
 * record have to come from disk.
 */
#include "core/ReservedStore.h"

#include "kit/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace corvane::test {

namespace {

class ReservedStoreTest : public SandboxTest {
protected:
    /// Spoils `length` bytes at `offset`, as a write that a crash cut short leaves them.
    void spoil(qint64 offset, qsizetype length) const {
        // ReadWrite keeps the existing contents, whereas WriteOnly alone would empty the file
        // before the bytes are spoilt.
        QFile opened(path);
        ASSERT_TRUE(opened.open(QIODevice::ReadWrite));
        ASSERT_TRUE(opened.seek(offset));
        ASSERT_EQ(opened.write(QByteArray(length, '\x5a')), length);
    }

    const QString path = paths.supportFile("records/test.store");
    static constexpr qsizetype capacity = 100;
    // The two slots are equally large, so half the file is both a slot's size and the offset of
    // the second slot.
    const qint64 slotSize = ReservedStore::fileSize(capacity) / 2;
};

}

TEST_F(ReservedStoreTest, TakesAllItsRoomAtOnceAndReadsTheNewestRecord) {
    {
        ReservedStore store(path, capacity);
        EXPECT_TRUE(store.isReserved());
        EXPECT_EQ(store.record(), QByteArray()) << "a new store holds the empty record";
        EXPECT_EQ(QFileInfo(path).size(), ReservedStore::fileSize(capacity));
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path), &status), 0);
        // st_blocks counts units of 512 bytes whatever the file system's block size, so a file
        // with holes would fall short here.
        EXPECT_GE(status.st_blocks * 512, ReservedStore::fileSize(capacity)) << "the room is allocated, not sparse";
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        for (const char* record : {"first", "second", "third"})
            ASSERT_TRUE(store.write(record));
        // 101 bytes are refused and "third" stays the newest record; exactly 100 bytes fit.
        EXPECT_FALSE(store.write(QByteArray(capacity + 1, 'a'))) << "beyond its room";
        EXPECT_EQ(store.record(), "third");
        ASSERT_TRUE(store.write(QByteArray(capacity, 'b')));
        ASSERT_TRUE(store.write("fifth"));
    }
    EXPECT_EQ(ReservedStore(path, capacity).record(), "fifth");
    EXPECT_EQ(QFileInfo(path).size(), ReservedStore::fileSize(capacity)) << "it never grows";
}

TEST_F(ReservedStoreTest, AWriteCutShortCostsOnlyThatRecord) {
    {
        ReservedStore store(path, capacity);
        ASSERT_TRUE(store.write("older"));
        ASSERT_TRUE(store.write("newer"));
    }
    // The first slot held the made store's empty record and then "newer", the second "older"; so it is after each
    // round below. A write that broke off anywhere in its header or its record spoils that slot only.
    struct Cut {
        qint64 offset;
        const char* where;
    };
    const Cut cuts[] = {
        {0, "its mark"}, {8, "its generation"}, {16, "its length"}, {30, "its checksum"}, {60, "its record"}};
    for (const Cut& cut : cuts) {
        {
            ReservedStore store(path, capacity);
            ASSERT_TRUE(store.write("older"));
            ASSERT_TRUE(store.write("newer"));
        }
        spoil(cut.offset, 4);
        ReservedStore store(path, capacity);
        // The reader falls back to the slot that is still whole. One good slot is enough for the
        // store not to count as damaged.
        EXPECT_EQ(store.record(), "older") << cut.where;
        EXPECT_FALSE(store.isDamaged());
        ASSERT_TRUE(store.write("after")) << "the spoilt slot is written next";
        EXPECT_EQ(ReservedStore(path, capacity).record(), "after");
    }

    spoil(0, 4);
    // With the start of the second slot spoilt as well, neither slot can be read.
    spoil(slotSize, 4);
    const ReservedStore both(path, capacity);
    // This is no record at all, which differs from the empty record of a new store.
    EXPECT_FALSE(both.record());
    EXPECT_TRUE(both.isDamaged());
}

TEST_F(ReservedStoreTest, AStoreOfOtherRoomIsRemadeWithItsRecord) {
    {
        ReservedStore small(path, 10);
        ASSERT_TRUE(small.write("kept"));
    }
    {
        // Opening with another capacity rebuilds the file at the new size and carries "kept" over.
        // The 100-byte write below would not have fitted the old room of 10.
        ReservedStore larger(path, capacity);
        EXPECT_TRUE(larger.isReserved());
        EXPECT_EQ(larger.record(), "kept");
        EXPECT_EQ(QFileInfo(path).size(), ReservedStore::fileSize(capacity));
        ASSERT_TRUE(larger.write(QByteArray(capacity, 'c')));
    }
    // Too large for less room: it is read, and kept where it is.
    const ReservedStore smaller(path, 10);
    // 100 bytes cannot move into room for 10, so the store reports that its room is not reserved,
    // and the file keeps its size and record.
    EXPECT_FALSE(smaller.isReserved());
    EXPECT_EQ(smaller.record(), QByteArray(capacity, 'c'));
    EXPECT_EQ(QFileInfo(path).size(), ReservedStore::fileSize(capacity));
    // The attempt must not leave a half-made replacement beside the store.
    EXPECT_FALSE(QFile::exists(path + ".new"));
}

}
