/// The thread of a port: repeats one step until it is destroyed. Declare it after everything that the step uses.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace corvane::sim {

class PortThread {
public:
    /// The longest that a step may wait, and so the longest that stopping takes.
    static constexpr std::chrono::milliseconds tick{20};

    explicit PortThread(std::function<void()> step)
        : m_thread([step = std::move(step)](const std::stop_token& stop) {
              while (!stop.stop_requested())
                  step();
          }) {}

private:
    std::jthread m_thread;
};

}
