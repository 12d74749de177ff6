/*
 * Acts for the support agent on top of the simulated service: it redirects the configuration
 * there, confirms codes, sends requests as frames and reads back what the program has sent.
 * Nothing received is kept here, as each query goes through the service's frames again.
 */
#include "support/fakes/SupportAgent.h"

#include "core/Json.h"
#include "kit/Await.h"

#include <gtest/gtest.h>

namespace corvane::test {

SupportAgent::SupportAgent(Configuration& configuration) {
    service.authority().trustInThisProcess();
    configuration.driverServiceURL = service.driverURL();
    configuration.supportServiceURL = service.supportURL();
    configuration.applicationKey = service.applicationKey();
}

QString SupportAgent::confirmCode() {
    // An EXPECT, because gtest's ASSERT can't be used in a function that returns a value. After a
    // failure the code is simply empty.
    EXPECT_TRUE(eventually([&] { return service.accessCodes().size() == 1; }));
    const QString code = service.accessCodes().value(0);
    service.setAccessCodeStatus(code, "active");
    return code;
}

void SupportAgent::ask(const QString& action, const QJsonObject& params) {
    service.sendFrame({{"kind", "ui_action"}, {"requestId", "r1"}, {"action", action}, {"params", params}});
}

void SupportAgent::sendCommand(const QString& data, const QString& targetSerial) {
    service.sendFrame({{"kind", "printer_cmd"}, {"requestId", "r1"}, {"data", data}, {"targetSerial", targetSerial}});
}

QStringList SupportAgent::messages(const QString& module) const {
    QStringList messages;
    for (const QString& text : service.frames()) {
        const QJsonValue frame = Json::parse(text.toUtf8());
        // Heartbeats and other frames are skipped. An empty module name matches every record.
        if (frame["kind"] == "log" && (module.isEmpty() || frame["module"] == module))
            messages.append(frame["message"].toString());
    }
    return messages;
}

bool SupportAgent::hears(const QString& text) const {
    return eventually([&] { return !messages().filter(text).isEmpty(); });
}

QJsonValue SupportAgent::snapshot(const QString& module) const {
    const QStringList all = messages(module);
    // A snapshot travels as JSON text inside a log record's message, so it is parsed a second time
    // here. Without one the result is null.
    return all.isEmpty() ? QJsonValue() : Json::parse(all.last().toUtf8());
}

}
