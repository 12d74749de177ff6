/// The step-by-step log of an address tab: a file of its own, and the installer's log. A value.
#pragma once

#include "core/LogLine.h"
#include "ui/widgets/model/AppServices.h"

#include <QString>

namespace corvane {

class SetupLog {
public:
    [[nodiscard]] static SetupLog ethernet(const AppServices& services) {
        return {services, "EthernetSetup", "ethernet-debug.log"};
    }
    [[nodiscard]] static SetupLog wifi(const AppServices& services) {
        return {services, "WiFiSetup", "wifi-setup.log"};
    }

    /// Without a level, the installer's log judges it by its words.
    void operator()(const QString& message, std::optional<LogLevel> level = {}) const;

    /// A rule that sets one run apart from the one before.
    void heading(const QString& title) const;
    void noteQueuesUntouched() const;

private:
    SetupLog(const AppServices& services, const char* tag, const char* fileName)
        : m_services(services), m_tag(tag), m_fileName(fileName) {}

    AppServices m_services;
    const char* m_tag;
    const char* m_fileName;
};

}
