/*
 * Bounds the memory of the process in two ways: a cap on address space, set in `start`, and a
 * detached thread that ends the process when resident memory passes the bound. The thread waits on
 * a condition variable until `beginWork`, then looks about every 5 ms until `endWork`.
 */
#include "render/MemoryWatch.h"

#include "core/Files.h"
#include "core/Text.h"
#include "label/RenderBudget.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace corvane::MemoryWatch {

namespace {

constexpr auto lookEvery = 5ms;
// Libraries, thread stacks and the allocator's arenas take address space that is never touched.
constexpr qint64 addressSpaceBeyondBound = 2'000'000'000;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Sanitizers reserve huge ranges of address space for their shadow, which the cap in `start` would
// refuse them.
constexpr bool hasShadowMemory = true;
#else
constexpr bool hasShadowMemory = false;
#endif
#else
constexpr bool hasShadowMemory = false;
#endif

std::mutex mutex;
std::condition_variable workBegan;
bool isAtWork = false;

/// The fields of /proc/self/statm, "size resident shared text lib data dt", in bytes.
QList<qint64> memoryFields() {
    const QByteArray statm = Files::read("/proc/self/statm").value_or("");
    QList<qint64> fields;
    for (const QByteArray& field : statm.trimmed().split(' '))
        fields.append(parseInteger(QString::fromLatin1(field)).value_or(0) * ::sysconf(_SC_PAGESIZE));
    return fields;
}

}

qint64 residentBytes() {
    return memoryFields().value(1);
}

qint64 privateBytes() {
    const QList<qint64> fields = memoryFields();
    // Resident less shared pages: with pages of 4096 bytes, 5000 resident and 1200 shared give
    // 3800 * 4096 = 15,564,800 bytes.
    return fields.value(1) - fields.value(2);
}

void start(qint64 bytes) {
    if constexpr (!hasShadowMemory) {
        const auto limit = static_cast<rlim_t>(bytes + addressSpaceBeyondBound);
        const rlimit addressSpace{.rlim_cur = limit, .rlim_max = limit};
        ::setrlimit(RLIMIT_AS, &addressSpace);
    }
    std::thread([bytes] {
        for (;;) {
            {
                // The lock is held only for the wait, so that `beginWork` and `endWork` are not
                // held up by the look or the sleep.
                std::unique_lock lock(mutex);
                workBegan.wait(lock, [] { return isAtWork; });
            }
            // `_exit` ends the whole process from this thread, without destructors, exit handlers
            // or a flush of buffered output.
            if (residentBytes() > bytes)
                ::_exit(RenderBudget::memoryExitCode);
            std::this_thread::sleep_for(lookEvery);
        }
    }).detach();
}

void beginWork() {
    const std::scoped_lock lock(mutex);
    isAtWork = true;
    workBegan.notify_all();
}

void endWork() {
    const std::scoped_lock lock(mutex);
    // Needs no notification, as the thread waits only for true. It may still take one more look
    // after this.
    isAtWork = false;
}

}
