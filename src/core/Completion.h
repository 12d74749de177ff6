/// A value that arrives once, from any thread, for one flow that awaits it: the bridge from a callback, a signal or
/// a dialog to `co_await`. Copies share the value. The flow goes on from its own thread's event loop, never inside
/// the call that completes it.
#pragma once

#include "core/Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

/// An object that lives as long as the calling thread's event loop, to post calls to.
[[nodiscard]] inline QObject* currentThreadContext() {
    return QAbstractEventDispatcher::instance();
}

/// The value of a completion that only says "now".
struct Done {};

template <typename Value = Done>
class Completion {
public:
    /// Only the first value counts.
    void complete(Value value) const { m_state->settle(std::move(value)); }

    QCoro::Task<Value> wait() const { return waitForValue(m_state); }

    /// Nothing when the time-out passes first.
    QCoro::Task<std::optional<Value>> wait(Clock& clock, Duration timeout) const {
        return waitAtMost(m_state, &clock, timeout);
    }

private:
    struct State {
        void settle(std::optional<Value> outcome) {
            const std::scoped_lock lock(mutex);
            if (std::exchange(isSettled, true))
                return;
            value = std::move(outcome);
            if (waiter)
                QMetaObject::invokeMethod(
                    context, [flow = waiter] { flow.resume(); }, Qt::QueuedConnection);
        }

        std::mutex mutex;
        bool isSettled = false;
        std::optional<Value> value;
        std::coroutine_handle<> waiter;
        QObject* context = nullptr;
    };

    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> flow) const {
            const std::scoped_lock lock(state->mutex);
            state->waiter = flow;
            state->context = currentThreadContext();
            return !state->isSettled;
        }
        std::optional<Value> await_resume() const {
            const std::scoped_lock lock(state->mutex);
            return std::move(state->value);
        }

        State* state;
    };

    static QCoro::Task<Value> waitForValue(std::shared_ptr<State> state) {
        std::optional<Value> value = co_await Awaiter{state.get()};
        co_return std::move(*value);
    }

    static QCoro::Task<std::optional<Value>> waitAtMost(std::shared_ptr<State> state, Clock* clock, Duration timeout) {
        Timer timer(*clock);
        timer.startOnce(timeout, [state] { state->settle(std::nullopt); });
        co_return co_await Awaiter{state.get()};
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}
