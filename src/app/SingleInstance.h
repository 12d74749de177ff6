/// Keeps a user to one windowed application: starting it again brings the running one forward. Two would write the
/// same registry and install the same queues. Main thread only.
#pragma once

#include "core/Paths.h"

#include <QLocalServer>
#include <QLockFile>

#include <functional>

namespace corvane {

class SingleInstance {
public:
    static constexpr char socketName[] = "gui.socket";

    explicit SingleInstance(const Paths& paths);

    /// True when a running application has taken the request, and this process should end. Otherwise this one answers
    /// from now on. It blocks only while the other is still starting or already quitting.
    [[nodiscard]] bool handOver();

    void onReopen(std::function<void()> action) { m_reopen = std::move(action); }
    void stopAnswering() { m_server.close(); }

private:
    [[nodiscard]] bool askToReopen() const;
    void greetCallers();

    const QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
    std::function<void()> m_reopen;
};

}
