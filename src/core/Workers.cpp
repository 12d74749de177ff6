#include "core/Workers.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane {

namespace {

struct Census {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

Census& census() {
    static auto* instance = new Census; // Never destroyed: a job may outlast main().
    return *instance;
}

void countJobs(int change) {
    const std::scoped_lock lock(census().mutex);
    census().running += change;
    census().changed.notify_all();
}

}

void Workers::start(std::function<void()> job) {
    countJobs(+1);
    std::thread([job = std::move(job)]() mutable {
        std::exchange(job, nullptr)(); // What the job captured ends before it counts as finished.
        countJobs(-1);
    }).detach();
}

bool Workers::waitForIdle(Duration timeout) {
    std::unique_lock lock(census().mutex);
    return census().changed.wait_for(lock, timeout, [] { return census().running == 0; });
}

}
