#include "demo/OwnHome.h"

#include "core/Compose.h"
#include "test-host/Privileges.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::OwnHome {

namespace {

/// In one write, as the kernel takes an identity map.
bool writeMap(const QString& path, const QByteArray& map) {
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    const bool isWritten = file >= 0 && ::write(file, map.constData(), map.size()) == map.size();
    if (file >= 0)
        ::close(file);
    return isWritten;
}

bool isReadable(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) == 0;
}

/// A user namespace in which root is `user`: a mount seen through it gives root's files to that user. It lives as long
/// as the child that holds it, which waits for its end; the namespace's descriptor keeps it after that.
class RootAs {
public:
    explicit RootAs(uid_t user) {
        int ready[2] = {-1, -1};
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            const char done = ::unshare(CLONE_NEWUSER) == 0 ? 1 : 0;
            std::ignore = ::write(ready[1], &done, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char done = 0;
        const bool isShared = m_child > 0 && ::read(ready[0], &done, 1) == 1 && done == 1;
        ::close(ready[0]);
        if (!isShared)
            return;
        const QString process = compose("/proc/{}/", m_child);
        const QByteArray map = compose("0 {} 1\n", user).toUtf8();
        if (writeMap(process + "uid_map", map) && writeMap(process + "gid_map", map))
            m_namespace = ::open(QFile::encodeName(process + "ns/user").constData(), O_RDONLY | O_CLOEXEC);
    }

    ~RootAs() {
        if (m_namespace >= 0)
            ::close(m_namespace);
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }

    RootAs(const RootAs&) = delete;
    RootAs& operator=(const RootAs&) = delete;

    [[nodiscard]] int descriptor() const { return m_namespace; }

private:
    pid_t m_child = -1;
    int m_namespace = -1;
};

/// A copy of the folder's mount at `view`, read-only, whose root files are the host's user's.
bool mountView(const QString& folder, const QString& view) {
    bool isMounted = false;
    testhost::withCapabilities([&] {
        const RootAs namespaceOfView(::getuid());
        const int tree = ::open_tree(AT_FDCWD, QFile::encodeName(folder).constData(),
                                     OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC | AT_RECURSIVE);
        if (namespaceOfView.descriptor() < 0 || tree < 0)
            return;
        mount_attr attributes{.attr_set = MOUNT_ATTR_IDMAP | MOUNT_ATTR_RDONLY,
                              .userns_fd = static_cast<__u64>(namespaceOfView.descriptor())};
        isMounted = ::mount_setattr(tree, "", AT_EMPTY_PATH | AT_RECURSIVE, &attributes, sizeof attributes) == 0 &&
                    ::move_mount(tree, "", AT_FDCWD, QFile::encodeName(view).constData(), MOVE_MOUNT_F_EMPTY_PATH) == 0;
        ::close(tree);
    });
    return isMounted;
}

}

std::optional<QString> readablePath(const QString& home, const QString& view) {
    if (isReadable(home))
        return home;
    struct stat owner {};
    if (::stat(QFile::encodeName(home).constData(), &owner) != 0 || owner.st_uid != 0 || !QDir().mkpath(view))
        return std::nullopt;
    if (mountView(home, view) && isReadable(view))
        return view;
    QDir().rmdir(view);
    return std::nullopt;
}

}
