/// What every kind of process makes first and hands to its services. Made on the main thread, after the application
/// object.
#pragma once

#include "core/Runtime.h"

namespace corvane {

class ProcessContext {
public:
    ProcessContext() = default;
    Q_DISABLE_COPY_MOVE(ProcessContext)

    [[nodiscard]] Runtime runtime() { return {m_paths, m_configuration, m_clock, m_defaults, m_processes}; }

private:
    const Paths m_paths = Paths::fromEnvironment();
    const Configuration m_configuration = Configuration::load({Configuration::systemFile}, {m_paths.userConfiguration});
    SystemClock m_clock;
    UserDefaults m_defaults{m_paths.userDefaults};
    SystemProcessRunner m_processes;
};

}
