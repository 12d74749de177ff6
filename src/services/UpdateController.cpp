/*
 * Checks the update feed, hands installation over to an `Updater` and posts update events to the
 * driver service. The feed check only decides what `availableUpdate` offers; installing goes
 * through the `Updater`, which is made on first use and whose signals are forwarded or logged.
 * Events are posted once, and a failure is printed but not repeated.
 */
#include "services/UpdateController.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "platform/HardwareUtils.h"
#include "services/Console.h"

namespace corvane {

namespace {

constexpr char lastReportedVersionKey[] = "lastReportedVersion";

constexpr EnumName<UpdateEvent> eventWords[] = {
    {UpdateEvent::downloaded, "downloaded"},
    {UpdateEvent::installed, "installed"},
    {UpdateEvent::installFailed, "install_failed"},
    {UpdateEvent::rolledBack, "rolled_back"},
};

}

UpdateController::UpdateController(Runtime runtime, const WebClient& web, const HardwareUtils& hardware,
                                   AdministratorPrompt& administrator)
    : m_runtime(runtime), m_web(web), m_administrator(administrator), m_hwid(hardware.getHardwareID()) {}

Updater& UpdateController::updaterController() {
    if (m_updater)
        return *m_updater;
    m_updater = std::make_unique<Updater>(m_runtime, m_web, m_administrator, feedURL());
    connect(m_updater.get(), &Updater::changed, this, [this] { emit statusChanged(m_updater->status()); });
    // The task is not awaited; `logEvent` takes its strings by value because the signal's
    // arguments may be gone before the request ends.
    connect(m_updater.get(), &Updater::willInstallUpdate, this,
            [this](const QString& version) { logEvent(UpdateEvent::downloaded, version, "willInstallUpdate"); });
    // Logs the running version, since this signal does not carry the one that was on offer.
    connect(m_updater.get(), &Updater::cycleFailed, this, [this](int check, const QString& error) {
        logEvent(UpdateEvent::installFailed, applicationVersion(), compose("updateCheck={} error={}", check, error));
    });
    return *m_updater;
}

QUrl UpdateController::feedURL() const {
    const Configuration& configuration = m_runtime.configuration;
    // The maker's driver service publishes its feed and takes its update log under these paths only.
    QUrl url = configuration.updateFeedURL.isEmpty()
                   ? urlUnder(configuration.updateDriverServiceURL, "/app/driver/mac/MacAppcast.php")
                   : QUrl(configuration.updateFeedURL);
    // Returned before the query is added, as a URL holding only a query would no longer be empty.
    if (url.isEmpty())
        return url;
    // A query already in the configured address is kept in front: `channel=beta` becomes
    // `channel=beta&hwid=H&v=1.2`, and without one the result is `hwid=H&v=1.2`.
    const QString own = url.query(QUrl::FullyEncoded);
    url.setQuery(compose("{}hwid={}&v={}", own.isEmpty() ? own : own + u'&', queryValue(m_hwid),
                         queryValue(applicationVersion())));
    return url;
}

QCoro::Task<> UpdateController::checkForAvailableUpdateAsync() {
    updaterController();
    const QUrl url = feedURL();
    if (!url.isValid())
        co_return;
    const WebReply reply = co_await m_web.send({.url = url, .timeout = 5s});
    // Leaving early here, or when the reply is not text, keeps the offer found by an earlier
    // check.
    if (!reply.arrived()) {
        printLine("[UpdateController] appcast fetch failed: " + reply.error);
        co_return;
    }
    const auto feed = reply.text();
    if (!feed)
        co_return;

    auto update = parseAppcastSnippet(*feed);
    // An offer that is not newer than the running version is treated as none, which also clears an
    // earlier one.
    if (update && !update->isNewerThan(applicationVersion()))
        update.reset();
    // `exchange` stores the new offer and returns the old one, so the signal is sent only when
    // they differ.
    if (std::exchange(m_availableUpdate, update) != update)
        emit availableUpdateChanged();
}

void UpdateController::userRequestedInstallNow() {
    updaterController().checkForUpdates();
}

QCoro::Task<> UpdateController::reportSuccessfulInstallIfNeeded() {
    const QVariant last = m_runtime.defaults.value(lastReportedVersionKey);
    if (last.toString() == applicationVersion())
        co_return;
    // Stored before the event is posted, so a failed post is not repeated at the next launch. With
    // no earlier value there was no upgrade to report, and the version is only recorded.
    co_await onWorker([this] { m_runtime.defaults.setValue(lastReportedVersionKey, applicationVersion()); });
    if (last.isValid())
        co_await logEvent(UpdateEvent::installed, applicationVersion(),
                          "first launch after upgrade from " + last.toString());
}

QCoro::Task<> UpdateController::logEvent(UpdateEvent event, QString version, QString detail) const {
    if (!m_web.isConfigured(WebService::driver))
        co_return;
    const QString word = nameIn(eventWords, event);
    const WebReply reply =
        co_await m_web.send({.method = "POST",
                             .url = m_web.url(WebService::driver, "/app/driver/mac/MacUpdateLog.php"),
                             .body = QJsonObject{{"hwid", m_hwid}, {"v", version}, {"event", word}, {"detail", detail}},
                             .timeout = 5s});
    if (!reply.arrived())
        printLine(compose("[UpdateController] log event {} failed: {}", word, reply.error));
    else if (!reply.isOK())
        printLine(compose("[UpdateController] log event {} HTTP {}", word, reply.status));
}

}
