/// One thread that runs jobs in the order they were posted. Usable from any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace corvane {

class SerialQueue {
public:
    SerialQueue();
    /// Finishes the jobs that were posted.
    ~SerialQueue();

    void post(std::function<void()> job);

    /// Blocks until every job posted so far has run. Returns at once when called from a job.
    void drain();

private:
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_isClosing = false;
    std::thread m_thread;
};

}
