/*
 * Mounts a small tmpfs through the test host and fills it with one file until nothing more can be
 * written. Room is then made by shortening or removing that file. The folder must be mounted
 * before it is filled, and the destructor unmounts it.
 */
#include "kit/SmallDisk.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/UniqueFd.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace corvane::test {

namespace {

QString fillerIn(const QString& folder) {
    return folder + "/filler";
}

}

SmallDisk::SmallDisk(const testhost::Host& host, QString folder, int kilobytes)
    : m_host(host), m_folder(std::move(folder)) {
    QDir().mkpath(m_folder);
    // With the mode and the owner set here, the test's own process can write to what the host
    // mounts.
    testhost::administer(m_host, {"mount", "-t", "tmpfs", "-o",
                                  compose("size={}k,mode=0700,uid={},gid={}", kilobytes, ::getuid(), ::getgid()),
                                  "tmpfs", m_folder});
}

SmallDisk::~SmallDisk() {
    // Lazily: a program of the test may still hold a file there.
    testhost::administer(m_host, {"umount", "--lazy", m_folder});
}

void SmallDisk::fill(int leftKilobytes) const {
    // Opened to append, so a second `fill` goes on at the end of the first one's file.
    const UniqueFd filler(
        ::open(QFile::encodeName(fillerIn(m_folder)), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    ASSERT_TRUE(filler);
    const QByteArray block(4096, 'f');
    // Each size is written until it fails, then the next smaller one tries.
    for (const qsizetype size : {4096, 512, 64, 1}) // What is left of a block, down to the last byte.
        while (Files::writeAll(filler.get(), block.first(size))) {
        }
    ASSERT_FALSE(Files::writeAtomically(m_folder + "/probe", "{}")) << "the disk is not full";
    if (leftKilobytes > 0) {
        struct stat status {};
        ASSERT_EQ(::fstat(filler.get(), &status), 0);
        // Cuts from the end: a filler of 300 KB with 100 to be left shrinks to 200 KB. One smaller
        // than the room asked for becomes empty, not negative.
        ASSERT_EQ(::ftruncate(filler.get(), std::max<off_t>(status.st_size - off_t(leftKilobytes) * 1024, 0)), 0);
    }
}

void SmallDisk::free() const {
    ASSERT_TRUE(QFile::remove(fillerIn(m_folder)));
}

}
