/*
 * Runs the engine's rounds. A worker surveys the printers, replaces the served list and writes the
 * status files; the main thread then has the election check its peers and updates Bonjour, and a
 * worker lets the queue keeper see the USB printers. `m_isRunning` drops a round that comes while
 * another is under way. A search for missing printers runs beside the round and asks for a new one
 * when it finds something.
 */
#include "engine/EngineTick.h"

#include "core/Compose.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"
#include "link/EngineStatusFiles.h"
#include "link/Links.h"
#include "queues/EngineQueueKeeper.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace corvane {

namespace {

constexpr Duration firstTickDelay = 3s;
constexpr Duration tickPeriod = 5s;
constexpr Duration peerProbeTimeout = 400ms;

}

EngineTick::EngineTick(Runtime runtime, Platform platform, Links& links, ServedPrinters& served,
                       EngineQueueKeeper& keeper, PrinterSearch& search, const QString& hostName,
                       RecordsKept recordsKept)
    : m_runtime(runtime),
      m_bonjour(platform.bonjour),
      m_tcp(links.tcp),
      m_served(served),
      m_keeper(keeper),
      m_search(search),
      m_startedAt(runtime.clock.now()),
      m_survey(runtime, links, search),
      m_election(runtime.clock, hostName),
      m_advertiser(runtime, platform.bonjour, platform.network, m_election, hostName),
      m_recordsKept(std::move(recordsKept)),
      m_timer(runtime.clock) {}

QCoro::Task<> EngineTick::start() {
    // Started before the first round, which already relies on the election for peers and leaders.
    m_election.start(m_bonjour);
    // The delay counts from here, not from the end of the first round. If that round takes longer
    // than 3 s, the tick is dropped.
    m_timer.startRepeating(firstTickDelay, tickPeriod, [this] { run(Round::tick); });
    co_await run(Round::atStart);
}

QCoro::Task<> EngineTick::run(Round round) {
    // Dropped, not queued: when a round takes 7 s, the tick at 5 s does nothing and the one at 10
    // s is the next to run. Nothing suspends between this test and setting the flag, so on the
    // main thread no lock is needed.
    if (m_isRunning)
        co_return;
    // Resets the flag on every way out, including the early return of the first round and an
    // exception.
    const QScopedValueRollback running(m_isRunning, true);

    const PrinterSurvey::Findings findings = co_await onWorker([this] { return survey(); });
    // Not awaited, so a long search delays neither Bonjour nor the queues.
    if (!findings.missing.isEmpty())
        lookFor(findings.missing);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    co_await m_election.checkLiveness([this](const QString& ip) { return engineAnswersAt(ip); });
    m_advertiser.update(m_served.queues());
    // The first round leaves the queue keeper out; its turn comes with the first tick.
    if (round == Round::atStart)
        co_return;

    QList<EngineQueueKeeper::USBPrinter> usb;
    for (const ServedPrinter& printer : findings.onUSBNow)
        usb.append({printer.serial, printer.model});
    co_await onWorker([&] { m_keeper.tick(usb); });
}

// Takes the list by value because the search can outlast the round whose findings it came from.
QCoro::Task<> EngineTick::lookFor(QList<PrinterSearch::Wanted> missing) {
    const bool hasFound = co_await onWorker([&] { return !m_search.lookFor(missing).isEmpty(); });
    if (hasFound) // The jobs that wait for them need not wait for the next round as well.
        co_await run(Round::tick);
}

PrinterSurvey::Findings EngineTick::survey() {
    PrinterSurvey::Findings findings = m_survey.run();
    m_served.replace(findings.served); // Before the files: whoever reads of a printer there may ask for it at once.
    exportStatus(findings);
    return findings;
}

bool EngineTick::engineAnswersAt(const QString& ip) const {
    return m_tcp.isListening(ip, EngineURI::port, peerProbeTimeout);
}

void EngineTick::exportStatus(const PrinterSurvey::Findings& findings) {
    QList<ServingEntry> entries;
    for (const ServedPrinter& printer : findings.served)
        entries.append(ServingEntry::of(printer));
    const EngineHealthRecord health{.version = applicationVersion(),
                                    .pid = QCoreApplication::applicationPid(),
                                    .startedAt = m_startedAt,
                                    .tickAt = m_runtime.clock.now(),
                                    .serving = EngineServingFile::keys(entries),
                                    .usbSeen = findings.usbSeen,
                                    .recordsUnsaved = m_recordsKept && !m_recordsKept()};
    // `m_servedKeys` starts without a value, which differs even from an empty list, so the first
    // round logs its list and later ones only a change.
    if (std::exchange(m_servedKeys, health.serving) != health.serving)
        EngineLog::info(compose("Serving [{}]", health.serving.join(", ")));

    const bool wroteServing = EngineServingFile::save(EngineServingFile::path(m_runtime.paths), entries);
    const bool wroteHealth = EngineHealthFile::save(EngineHealthFile::path(m_runtime.paths), health);
    const bool hasFailed = !wroteServing || !wroteHealth;
    // Warns once when writing starts to fail, and again only after a success in between. The
    // exchange stands first so that a success also updates the flag.
    if (!std::exchange(m_hasExportFailed, hasFailed) && hasFailed)
        EngineLog::warn("Could not write the status files in " + m_runtime.paths.support);
}

}
