/*
 * Runs an update as one coroutine, from the feed through download and signature check to
 * installation, and announces each step through setStatus. checkForUpdates starts a cycle with its
 * own stop source and publishes what runCycle returns, unless dismiss has stopped that cycle
 * meanwhile. Network, verification and installation are awaited, so the status can change between
 * any two of these steps.
 */
#include "services/Updater.h"

#include "core/Version.h"
#include "core/Workers.h"
#include "platform/PackageInstallation.h"
#include "services/UpdateSignature.h"

namespace corvane {

namespace {

using Phase = UpdateStatus::Phase;

UpdateStatus failed(const QString& reason) {
    return {.phase = Phase::failed, .failure = reason};
}

}

Updater::Updater(Runtime runtime, const WebClient& web, AdministratorPrompt& administrator, QUrl feedURL)
    : m_runtime(runtime), m_web(web), m_administrator(administrator), m_feedURL(std::move(feedURL)) {}

QCoro::Task<> Updater::checkForUpdates() {
    if (m_status.phase == Phase::checking || m_status.phase == Phase::downloading ||
        m_status.phase == Phase::installing)
        co_return;
    // Until the next launch this process still has its old version, and would be offered the same update again.
    if (m_installedVersion) {
        setStatus({.phase = Phase::installed, .version = *m_installedVersion});
        co_return;
    }

    // A stop request cannot be withdrawn, so each cycle needs a new source. The token is kept in a
    // local because m_cycle may already belong to a later cycle when this one returns.
    m_cycle = {};
    const std::stop_token stop = m_cycle.get_token();
    const UpdateStatus result = co_await runCycle(stop);
    // dismiss has already reset the status; a late result would overwrite it, or that of a newer
    // cycle.
    if (stop.stop_requested())
        co_return;
    setStatus(result);
    if (result.phase == Phase::failed)
        emit cycleFailed(userInitiatedCheck, result.failure);
}

void Updater::dismiss() {
    if (m_status.phase == Phase::installing)
        return;
    // Stopped before the status changes, so that a check started by a listener of changed() gets a
    // source that this request does not touch.
    m_cycle.request_stop();
    setStatus({});
}

QCoro::Task<UpdateStatus> Updater::runCycle(std::stop_token stop) {
    const auto publicKey = UpdateSignature::decodeKey(m_runtime.configuration.updatePublicKey);
    if (!publicKey)
        co_return failed("No usable key for verifying updates is configured.");

    setStatus({.phase = Phase::checking});
    const WebReply feed = co_await m_web.send({.url = m_feedURL, .timeout = 30s, .stop = stop});
    // After a stop this text is never shown, since checkForUpdates drops the result.
    if (stop.stop_requested() || !feed.isOK())
        co_return failed("The list of updates could not be loaded: " + feed.failure());
    const auto update = parseAppcastSnippet(QString::fromUtf8(feed.body));
    if (!update || !update->isNewerThan(applicationVersion()))
        co_return UpdateStatus{.phase = Phase::upToDate};

    const WebReply package = co_await download(*update, stop);
    if (!package.isOK())
        co_return failed("The update could not be downloaded: " + package.failure());
    // Only to tell the user at once: the installer checks again, as root, against the key that it reads itself.
    const bool isGenuine =
        co_await onWorker([&] { return UpdateSignature::isSignedBy(*publicKey, package.body, update->signature); });
    // The last point at which a stop counts. Nothing is awaited between here and the installing
    // phase, in which dismiss does nothing.
    if (stop.stop_requested() || !isGenuine)
        co_return failed("The update's signature is not valid, so it was not installed.");

    setStatus({.phase = Phase::installing, .version = update->version});
    emit willInstallUpdate(update->version);
    const Outcome installation =
        co_await onWorker([&] { return installPackage(m_administrator, package.body, update->signature); });
    if (!installation.ok)
        co_return failed(installation.text);
    m_installedVersion = update->version;
    co_return UpdateStatus{.phase = Phase::installed, .version = update->version};
}

QCoro::Task<WebReply> Updater::download(AvailableUpdate update, std::stop_token stop) {
    const auto showProgress = [this, version = update.version, stop](std::optional<int> percent) {
        // A progress call may still be queued when the user dismisses the download, and would
        // bring the downloading phase back.
        if (!stop.stop_requested())
            setStatus({.phase = Phase::downloading, .version = version, .percent = percent});
    };
    showProgress(std::nullopt);
    return m_web.send({
        .url = update.downloadURL,
        .timeout = 60s,
        .identity = WebRequest::Identity::none, // The package may lie on anyone's server.
        .maxReplyBytes = UpdateSignature::maxPackageBytes,
        .stop = stop,
        .onProgress =
            [this, showProgress](qint64 received, qint64 total) {
                // An unknown total is negative and gives no percentage. This runs on the worker,
                // so the status is set by a call queued to the updater's own thread. 150 of 600
                // bytes show as 25, and the minimum holds the figure at 100.
                if (total > 0)
                    QMetaObject::invokeMethod(this,
                                              [=] { showProgress(int(std::min(received, total) * 100 / total)); });
            },
    });
}

void Updater::setStatus(UpdateStatus status) {
    // The new status is stored before changed() goes out, so listeners read the new one. An equal
    // status is not announced, so progress within the same percent stays silent.
    if (std::exchange(m_status, status) != status)
        emit changed();
}

}
