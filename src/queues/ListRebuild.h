/// How the queue operations have the printer lists rebuilt, and wait for it. The rebuild is the inventory's work, and
/// the inventory is made after them, so it is attached later. Main thread only.
#pragma once

#include <QCoroTask>

#include <functional>

namespace corvane {

class ListRebuild {
public:
    enum class Discovery { run, skip };
    using Handler = std::function<QCoro::Task<>(Discovery)>;

    void attach(Handler handler) { m_handler = std::move(handler); }

    QCoro::Task<> request(Discovery discovery) const {
        if (m_handler)
            co_await m_handler(discovery);
    }

private:
    Handler m_handler;
};

}
