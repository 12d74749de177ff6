/*
 * Moves a process onto a test host, turns it from root into the user "tester", and switches its
 * capabilities on and off afterwards. enterTestHost() must come first: it keeps the permitted set
 * across the change of user, and the other two functions draw on that set.
 */
#include "test-host/Privileges.h"

#include <QScopeGuard>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvane::testhost {

namespace {

void require(bool succeeded, const char* what) {
    if (!succeeded)
        throw std::system_error(errno, std::generic_category(), what);
}

// By system call: the C library would change every thread.
void setEffectiveCapabilities(bool areOn) {
    __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3};
    __user_cap_data_struct sets[2]{};
    require(::syscall(SYS_capget, &header, sets) == 0, "capget");
    // Only the effective set changes. The permitted one stays, so the capabilities can be raised
    // again later.
    for (auto& set : sets)
        set.effective = areOn ? set.permitted : 0;
    require(::syscall(SYS_capset, &header, sets) == 0, "capset");
}

void restartOnNewHost(char** argv) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    const auto script = program.parent_path() / "test-host";
    std::vector<const char*> command{script.c_str(), "run", "--root", "env", "LD_PRELOAD=libumockdev-preload.so.0",
                                     program.c_str()};
    while (*++argv)
        command.push_back(*argv);
    command.push_back(nullptr);
    // execv returns only when it fails, so nothing after this call runs.
    require(::execv(command[0], const_cast<char**>(command.data())) == 0, "starting test-host");
}

}

void enterTestHost(char** argv) {
    if (!std::getenv("CORVANE_TEST_HOST"))
        restartOnNewHost(argv);

    const passwd* user = ::getpwnam("tester");
    if (user && ::getuid() == user->pw_uid)
        return; // A test program that a test started on its host, as that user already.
    // The groups come before setuid, which takes away the effective capabilities they need. The
    // chain stops at the first failure, so errno still belongs to that call.
    require(user && ::prctl(PR_SET_KEEPCAPS, 1) == 0 && ::initgroups("tester", user->pw_gid) == 0 &&
                ::setgid(user->pw_gid) == 0 && ::setuid(user->pw_uid) == 0,
            "becoming the ordinary user");
    ::prctl(PR_SET_DUMPABLE, 1); // Or /proc/self stays root's, and the leak checker cannot attach.
}

// Calls must not be nested: the inner one's end switches the capabilities off for the rest of the
// outer action.
void withCapabilities(const std::function<void()>& action) {
    setEffectiveCapabilities(true);
    const auto restore = qScopeGuard([] { setEffectiveCapabilities(false); });
    action();
}

void becomeRoot() {
    setEffectiveCapabilities(true);
    if (::syscall(SYS_setresgid, 0, 0, 0) != 0 || ::syscall(SYS_setresuid, 0, 0, 0) != 0)
        ::_exit(126);
}

}
