/// Waiting, in a test, for flows and for things that happen in their own time. All of it runs the event loop.
#pragma once

#include "kit/TestClocks.h"

#include <QCoroTask>

#include <functional>
#include <stdexcept>

namespace corvane::test {

/// Generous, because it is only ever used up by a test that fails.
inline constexpr Duration patience = 60s;

/// Whether `condition` became true within `timeout` of real time.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, Duration timeout = patience);

/// The same, moving `clock` on to its next timer whenever nothing else is left to do.
[[nodiscard]] bool eventually(ManualClock& clock, const std::function<bool()>& condition);

/// Runs until no worker is busy and no event is pending. Flows that wait for a timer stay where they are.
void settle();

namespace detail {

template <typename Value>
Value resultOf(QCoro::Task<Value>& task, bool isFinished) {
    if (!isFinished)
        throw std::runtime_error("the flow did not finish");
    return std::move(task).operator co_await().await_resume();
}

}

/// The result of a flow.
template <typename Value>
Value await(QCoro::Task<Value> task) {
    return detail::resultOf(task, eventually([&] { return task.isReady(); }));
}

/// The result of a flow, skipping its waits on `clock`.
template <typename Value>
Value await(ManualClock& clock, QCoro::Task<Value> task) {
    return detail::resultOf(task, eventually(clock, [&] { return task.isReady(); }));
}

}
