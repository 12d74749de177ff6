/// Bonjour through the `dns-sd` tool, which goes on until it is ended.
#pragma once

#include "core/ProcessRunner.h"
#include "core/SerialQueue.h"
#include "platform/Bonjour.h"

#include <list>
#include <thread>

namespace corvane {

class DnsSdBonjour final : public Bonjour {
public:
    /// `tools` also outlives the watches.
    explicit DnsSdBonjour(ProcessRunner& tools) : m_tools(tools) {}

    void advertise(const QList<BonjourAdvertisement>& advertisements) override;
    BrowseResult browse(const QString& type, Duration duration) override;
    ResolveResult resolve(const QString& name, const QString& type, Duration timeout) override;
    std::unique_ptr<BonjourWatch> watch(const QString& type) override;

    /// The system renames the computer itself when its local name is taken, and the engine already accepts the
    /// system's name; the tool has no cheap way to tell it.
    QString hostName() override { return {}; }

private:
    /// A service is advertised for as long as its tool runs.
    struct Registration {
        BonjourAdvertisement advertisement;
        std::jthread keeper;
    };

    ProcessRunner& m_tools;
    std::list<Registration> m_registrations;
    SerialQueue m_changes; // Owns the registrations, since ending one waits for its tool.
};

}
