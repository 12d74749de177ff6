// Part of every program of a thread-sanitizer build.

// Qt starts every child process with clone(CLONE_VM | CLONE_VFORK). The sanitizer's own clone() treats every child as
// a fork and, in one that shares our memory, resets the state of the very thread that is waiting for it: the parent
// then stops at an internal check before the child has even run. A child that shares memory and exits or execs
// before the parent goes on needs none of that bookkeeping, so it goes straight to the C library; any other clone()
// still goes through the sanitizer.

#include <cstdarg>

#include <dlfcn.h>
#include <sched.h>

extern "C" int __interceptor_clone(int (*entry)(void*), void* stack, int flags, void* argument, int* parentTid,
                                   void* tls, pid_t* childTid);

extern "C" int clone(int (*entry)(void*), void* stack, int flags, void* argument, ...) noexcept {
    std::va_list rest;
    va_start(rest, argument);
    auto* const parentTid = va_arg(rest, int*);
    auto* const tls = va_arg(rest, void*);
    auto* const childTid = va_arg(rest, pid_t*);
    va_end(rest);

    constexpr int vforkFlags = CLONE_VM | CLONE_VFORK;
    if ((flags & vforkFlags) != vforkFlags)
        return __interceptor_clone(entry, stack, flags, argument, parentTid, tls, childTid);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto libraryClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return libraryClone(entry, stack, flags, argument, parentTid, tls, childTid);
}
