#include "platform/linux/LinuxAgents.h"

namespace corvane {

BackgroundAgents& LinuxAgents::manager() {
    std::call_once(m_choice, [this] { m_hasSystemd = m_systemd.isAvailable(); });
    if (m_hasSystemd)
        return m_systemd;
    return m_supervised;
}

int LinuxAgents::load(const QString& label) {
    // A supervisor may be left from a login that had no manager.
    m_supervised.unload(label);
    return manager().load(label);
}

}
