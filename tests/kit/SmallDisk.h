/// A file system of a few hundred kilobytes mounted over a folder of a test host, for the test's process to fill to
/// the last byte: a disk that is full, for real. Unmounted when it goes. For a system test's thread.
#pragma once

#include "test-host/Host.h"

namespace corvane::test {

class SmallDisk {
public:
    /// Over `folder`, made if need be, owned by this process's user.
    SmallDisk(const testhost::Host& host, QString folder, int kilobytes);
    ~SmallDisk();
    Q_DISABLE_COPY_MOVE(SmallDisk)

    /// Takes all the room that is left, with a file of its own, but for `leftKilobytes`.
    void fill(int leftKilobytes = 0) const;
    /// Gives it back.
    void free() const;

private:
    const testhost::Host& m_host;
    const QString m_folder;
};

}
