/*
 * Keeps a running count of launches in the defaults and posts how many have been added since the
 * last successful heartbeat. The count is saved before anything can end the call early, while the
 * time and count of the last heartbeat are saved only after the server accepts it. A failed post
 * therefore loses no launches: the next one carries them.
 */
#include "services/HeartbeatClient.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "platform/HardwareUtils.h"

namespace corvane {

namespace {

constexpr char module[] = "Heartbeat";
constexpr char launchCountKey[] = "VelmoraLaunchCount";
constexpr char lastSentAtKey[] = "VelmoraHeartbeatLastSentAt";
constexpr char lastSentCountKey[] = "VelmoraHeartbeatLastSentCount";
constexpr char forceKey[] = "VelmoraForceHeartbeat";

QJsonObject bodyOf(qint64 launches, const HardwareUtils& hardware) {
    QJsonObject body{{"hwid", hardware.getHardwareID()},
                     {"platform", "Mac"}, // The value the heartbeat service accepts, whatever this system is.
                     {"launchCount", launches},
                     {"appVersion", applicationVersion()}};
    if (const QString version = hardware.osVersion(); !version.isEmpty())
        body["osVersion"] = version;
    if (const QString model = hardware.hardwareModel().value_or(QString()); !model.isEmpty())
        body["deviceModel"] = model;
    return body;
}

}

QCoro::Task<> HeartbeatClient::sendIfNeeded() {
    UserDefaults& defaults = m_runtime.defaults;
    const qint64 count = defaults.value(launchCountKey).toLongLong() + 1;
    co_await onWorker([&] { defaults.setValue(launchCountKey, count); });
    if (!m_web.isConfigured(WebService::support))
        co_return;

    // The force flag skips the 24-hour check once. It is removed before the post, so a failure
    // does not leave it set.
    if (defaults.value(forceKey).toBool()) {
        co_await onWorker([&] { defaults.remove(forceKey); });
    } else if (const double last = defaults.value(lastSentAtKey).toDouble(); last > 0) {
        if (const Duration age = m_runtime.clock.now() - fromUnixSeconds(last); age < 24h) {
            Logger::debug(module, compose("skip — last sent {}s ago (< 24h)", wholeSeconds(age)));
            co_return;
        }
    }

    // With 12 launches counted and 9 already sent, the delta is 3; if that post fails, the next
    // launch sends 4. The floor of 1 covers a stored count that is not below the current one, as
    // when 1 meets 9.
    const qint64 delta = std::max<qint64>(count - defaults.value(lastSentCountKey).toLongLong(), 1);
    const WebReply reply = co_await m_web.send({.method = "POST",
                                                .url = m_web.url(WebService::support, "/api/heartbeat"),
                                                .body = bodyOf(delta, m_hardware),
                                                .timeout = 10s});
    if (!reply.isOK()) {
        Logger::debug(module, "post failed — will retry next launch");
        co_return;
    }
    // Both values describe the same accepted post and must change together: the time drives the
    // daily limit, the count the next delta.
    co_await onWorker([&] {
        defaults.setValue(lastSentAtKey, toUnixSeconds(m_runtime.clock.now()));
        defaults.setValue(lastSentCountKey, count);
    });
    Logger::info(module, compose("sent (launchCount delta={}, total={})", delta, count));
}

}
