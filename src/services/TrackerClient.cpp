/*
 * Sends one install event per pair of serial number and connection type, and remembers success in
 * the defaults. Before sending, it drops reports with blank fields, repeats, and those made while
 * no accepted terms version is stored.
 */
#include "services/TrackerClient.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "platform/HardwareUtils.h"
#include "services/AppState.h"

namespace corvane {

namespace {

constexpr char module[] = "Tracker";

}

QCoro::Task<> TrackerClient::reportPrinterInstall(QString serial, QString model, QString connectionType) {
    // Trimmed before the key is built, so that stray blanks do not make a second printer of the
    // same one.
    serial = serial.trimmed();
    model = model.trimmed();
    connectionType = connectionType.trimmed();
    if (serial.isEmpty() || model.isEmpty() || connectionType.isEmpty()) {
        Logger::debug(module, "skipped install report — empty serial/model/conn");
        co_return;
    }
    // Serial `A1` over `USB` gives `VelmoraTrackerInstalled.A1.USB`. The model is not part of it,
    // so a changed model name alone sends nothing new.
    const QString key = compose("VelmoraTrackerInstalled.{}.{}", serial, connectionType);
    if (m_underWay.contains(key) || m_runtime.defaults.value(key).toBool()) {
        Logger::debug(module, compose("dedup hit — already reported {}/{}", serial, connectionType));
        co_return;
    }
    const QString termsVersion = m_runtime.defaults.value(AppState::acceptedVersionKey).toString();
    if (termsVersion.isEmpty()) {
        Logger::debug(module, "skipped install report — no accepted TermsVersion cached yet");
        co_return;
    }

    const QJsonObject body{{"AppKey", m_runtime.configuration.applicationKey},
                           {"HWID", m_hardware.getHardwareID()},
                           {"Serial", serial},
                           {"Model", model},
                           {"EventType", "Created instance"},
                           {"EventValue", connectionType},
                           {"AppVersion", applicationVersion()},
                           {"TermsVersion", termsVersion},
                           {"OS", m_hardware.osVersion()},
                           {"Platform", "Mac"}, // The tracking service's only platform; Linux reports as it.
                           {"Date", iso8601(m_runtime.clock.now())}};
    // Entered before the first suspension, so a second call for the same pair is turned away while
    // the request is still running.
    m_underWay.insert(key);
    const WebReply reply = co_await m_web.send(
        {.method = "PUT", .url = m_web.url(WebService::driver, "/app/SavePrinter.php"), .body = body, .timeout = 10s});
    if (reply.isOK()) {
        co_await onWorker([&] { m_runtime.defaults.setValue(key, true); });
        Logger::info(module, compose("install reported — {} ({}) via {}", serial, model, connectionType));
    } else {
        Logger::debug(module, compose("post failed — will retry next install of {}/{}", serial, connectionType));
    }
    // Removed only after the stored flag is set, which leaves no gap between the two checks. After
    // a failure neither holds, and the next installation reports again.
    m_underWay.remove(key);
}

}
