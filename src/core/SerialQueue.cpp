/*
 * Runs posted jobs one at a time on its own thread, which sleeps on a condition variable while the
 * queue is empty.
 */
#include "core/SerialQueue.h"

#include <future>

namespace corvane {

SerialQueue::SerialQueue() : m_thread([this] { serve(); }) {}

SerialQueue::~SerialQueue() {
    // Closing is a job too, so it runs after those before it, and only the queue's thread touches
    // m_isClosing.
    post([this] { m_isClosing = true; });
    m_thread.join();
}

void SerialQueue::post(std::function<void()> job) {
    const std::scoped_lock lock(m_mutex);
    m_jobs.push_back(std::move(job));
    m_changed.notify_one();
}

void SerialQueue::drain() {
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    const auto reached = std::make_shared<std::promise<void>>();
    post([reached] { reached->set_value(); });
    reached->get_future().wait();
}

void SerialQueue::serve() {
    while (!m_isClosing) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_jobs.empty(); });
        const auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        // Runs unlocked, so that a job can post another.
        job();
    }
}

}
