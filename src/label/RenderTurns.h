/// Lets a number of documents be rendered at once and makes the others wait, in no particular order. Any thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace corvane {

class RenderTurns {
public:
    /// Held while rendering.
    class Turn {
    public:
        explicit Turn(RenderTurns& turns) : m_turns(&turns) {}
        Turn(Turn&& other) noexcept : m_turns(std::exchange(other.m_turns, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_turns)
                m_turns->end();
        }

    private:
        RenderTurns* m_turns;
    };

    explicit RenderTurns(int count) : m_free(count) {}

    /// None when stopped first.
    [[nodiscard]] std::optional<Turn> take(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        if (!m_ended.wait(lock, stop, [this] { return m_free > 0; }))
            return std::nullopt;
        --m_free;
        return Turn(*this);
    }

private:
    void end() {
        const std::scoped_lock lock(m_mutex);
        ++m_free;
        m_ended.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable_any m_ended;
    int m_free;
};

}
