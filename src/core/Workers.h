/// Runs blocking work off the calling thread. Each job gets a thread of its own: jobs mostly wait for a printer or a
/// tool, and in a pool a few silent printers would hold up all the others.
#pragma once

#include "core/Completion.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <type_traits>

namespace corvane {

namespace Workers {

/// Starts `job` and returns at once.
void start(std::function<void()> job);

/// Blocks until no job runs, for at most `timeout` of real time. Jobs hold references to services, so whoever owns
/// those calls this before destroying them.
bool waitForIdle(Duration timeout);

}

/// `co_await onWorker([=] { … })` gives the job's result, or throws what it threw, back on the awaiting thread.
template <typename Job, typename Result = std::invoke_result_t<Job&>>
QCoro::Task<Result> onWorker(Job job) {
    std::optional<std::conditional_t<std::is_void_v<Result>, Done, Result>> result;
    std::exception_ptr failure;
    const Completion<> finished;
    // The references are to this coroutine's frame, which lives until `finished` completes.
    Workers::start([&, finished] {
        try {
            if constexpr (std::is_void_v<Result>)
                job();
            else
                result.emplace(job());
        } catch (...) {
            failure = std::current_exception();
        }
        finished.complete({});
    });
    co_await finished.wait();

    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*result);
}

}
