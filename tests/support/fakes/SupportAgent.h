/// Plays the person at the support desk, through the stand-in for the maker's services.
#pragma once

#include "core/Configuration.h"
#include "service-sim/ServiceSim.h"

#include <QJsonValue>

namespace corvane::test {

class SupportAgent {
public:
    /// Points `configuration` at the stand-in.
    explicit SupportAgent(Configuration& configuration);

    /// Confirms the one code that is waiting, and gives it.
    QString confirmCode();

    void ask(const QString& action, const QJsonObject& params = {});
    void sendCommand(const QString& data, const QString& targetSerial = {});

    /// The messages of the log records that have arrived, of that module or of all.
    [[nodiscard]] QStringList messages(const QString& module = {}) const;
    /// Waits for a message that contains `text`.
    [[nodiscard]] bool hears(const QString& text) const;
    /// The latest of that module.
    [[nodiscard]] QJsonValue snapshot(const QString& module) const;

    sim::ServiceSim service;
};

}
