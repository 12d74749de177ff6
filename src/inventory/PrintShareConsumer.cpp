#include "inventory/PrintShareConsumer.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Workers.h"
#include "queues/QueueServices.h"

#include <QScopedValueRollback>

namespace corvane {

namespace {

constexpr char optOutKey[] = "VelmoraDisableShareAutoAdd";
constexpr Duration passPeriod = 30s;
constexpr Duration freshFor = 150s;
constexpr Duration addCoolDown = 300s;

}

PrintShareConsumer::PrintShareConsumer(Runtime runtime, Platform platform, Links& links, QueueServices& queues)
    : m_runtime(runtime), m_bonjour(platform.bonjour), m_queues(queues), m_pass(runtime, platform, links, queues) {}

QCoro::Task<> PrintShareConsumer::tickIfDue() {
    if (TestEnvironment::isRunningTests() || m_runtime.defaults.value(optOutKey).toBool())
        co_return;
    start();

    const SteadyTime now = m_runtime.clock.steadyNow();
    if (m_isRunning || (m_lastTick && now - *m_lastTick < passPeriod))
        co_return;
    m_lastTick = now;
    const QScopedValueRollback running(m_isRunning, true);
    co_await tick();
}

void PrintShareConsumer::start() {
    if (m_browser)
        return;
    m_browser = m_bonjour.watch(ippServiceType);
    QObject::connect(m_browser.get(), &BonjourWatch::changed, [this] { noteAdvertised(); });
    QObject::connect(m_browser.get(), &BonjourWatch::failed, [](const QString& reason) {
        Logger::warn(
            SharePass::logModule,
            compose("browse failed: {} — shares from other computers are not added until the app restarts", reason));
    });
}

void PrintShareConsumer::noteAdvertised() {
    const WallTime now = m_runtime.clock.now();
    for (const BonjourService& service : m_browser->services())
        m_records.insert(service.name, {.instance = service.name, .txt = service.txt, .lastSeen = now});
}

QCoro::Task<> PrintShareConsumer::tick() {
    // Bonjour reports only changes, and a share that has not changed is as fresh as one that has.
    noteAdvertised();
    const WallTime now = m_runtime.clock.now();
    const SteadyTime startedAt = *m_lastTick;
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    m_records.removeIf([&](const auto& record) { return now - record->lastSeen >= freshFor; });
    m_failedAdds.removeIf([&](const auto& failure) { return startedAt - *failure >= addCoolDown; });
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)

    const QList<ShareRecord> fresh = m_records.values();
    const QSet<QString> coolingDown(m_failedAdds.keyBegin(), m_failedAdds.keyEnd());
    const SharePass::Result result = co_await onWorker([&] { return m_pass.run(fresh, coolingDown); });

    for (const QString& key : result.failedAdds)
        m_failedAdds.insert(key, startedAt);
    if (result.changedQueues)
        co_await m_queues.listRebuild.request(ListRebuild::Discovery::skip);
}

}
