#include "inventory/NetworkLiveness.h"

#include "core/Compose.h"
#include "link/FreezeRule.h"

namespace corvane {

namespace {

// Less than this gives no verdict, so it is not worth a ping.
constexpr int fewestMissedRounds = 4;
constexpr Duration shortestSilence = 30s;

// The count only has to stay above the threshold.
constexpr int mostMissedRounds = 20;
constexpr int missedRoundsAfterMost = 9;

}

void NetworkLiveness::judge(InstalledPrinter& printer, Queue queue, const QSet<QString>& answeredIPs) {
    if (!isOnNetwork(printer) || printer.ipAddress.isEmpty() || printer.ipAddress == "—")
        return;
    if (answeredIPs.contains(printer.ipAddress))
        noteAnswer(printer, queue);
    else
        noteSilence(printer);
}

void NetworkLiveness::noteAnswer(InstalledPrinter& printer, Queue queue) {
    const QString& ip = printer.ipAddress;
    const WallTime now = m_context.runtime.clock.now();
    m_silences.insert(printer.name, {.since = now});

    PrinterLinkState& link = m_context.links.state;
    link.recordDiscoveryAnswer(ip, now);
    if (link.isFrozen(ip) || link.isUnanswered(ip)) {
        link.clearFrozen(ip, PrinterLinkState::Announce::yes);
        link.clearUnanswered(ip);
        m_context.lookupTable.resetAllConfigAttempts(printer.serialNumber);
        m_context.queues.state.clearPrinterUnresponsive(printer.serialNumber);
    }

    // A stopped queue prints nothing, however well its printer is.
    if (printer.status == PrinterConnectionStatus::offline && queue == Queue::enabled) {
        printer.status = PrinterConnectionStatus::online;
        m_context.queues.log.log(compose("[{}] UDP confirmed → Online (missed counter reset)", printer.name));
    }
}

void NetworkLiveness::noteSilence(InstalledPrinter& printer) {
    const WallTime now = m_context.runtime.clock.now();
    if (!m_silences.contains(printer.name))
        m_silences.insert(printer.name, {.since = now});
    Silence& silence = m_silences[printer.name];
    ++silence.missedRounds;

    const Duration silentFor = now - silence.since;
    if (m_context.links.state.isFrozen(printer.ipAddress)) {
        m_context.links.state.keepAnnounced(printer.ipAddress);
        return;
    }
    if (silence.missedRounds < fewestMissedRounds || silentFor < shortestSilence)
        return;
    evaluate(printer, silence, silentFor);
    if (silence.missedRounds > mostMissedRounds)
        silence.missedRounds = missedRoundsAfterMost;
}

void NetworkLiveness::evaluate(InstalledPrinter& printer, Silence& silence, Duration silentFor) const {
    const QString& ip = printer.ipAddress;
    const bool isQueryInFlight = !m_context.links.query.mayProbe(ip);
    const FreezeRule::Verdict verdict =
        FreezeRule::verdict({.missedRounds = silence.missedRounds,
                             .silentFor = silentFor,
                             .linkAnswers = isQueryInFlight || answersPing(ip),
                             .queryInFlight = isQueryInFlight,
                             .everAnsweredDiscovery = m_context.links.state.hasAnsweredDiscovery(ip)});

    const WallTime now = m_context.runtime.clock.now();
    const FreezeRule::Decision decision = FreezeRule::step(verdict, silence.freezePendingSince, now);
    silence.freezePendingSince = decision.pendingSince;
    if (decision.restartSilence)
        silence.since = now;

    InstallerLog& log = m_context.queues.log;
    switch (decision.step) {
    case FreezeRule::Step::none: break;
    case FreezeRule::Step::pending:
        log.log(compose("[Freeze] {} {}: silent {} s while ping answers — confirming on the next check", printer.name,
                        ip, wholeSeconds(silentFor)),
                LogLevel::debug);
        break;
    case FreezeRule::Step::markFrozen:
        m_context.links.state.markFrozen(ip, printer.name, now);
        m_context.queues.state.markPrinterUnresponsive({printer.serialNumber, printer.model, printer.connectionType});
        printer.status = PrinterConnectionStatus::offline;
        log.log(compose("[Freeze] {} {}: {} silent discovery rounds over {} s, ping still answers → printer not "
                        "responding (turn it off and on again)",
                        printer.name, ip, silence.missedRounds, wholeSeconds(silentFor)));
        break;
    case FreezeRule::Step::offline:
        if (std::exchange(printer.status, PrinterConnectionStatus::offline) != PrinterConnectionStatus::offline)
            log.log(compose("[{}] {} missed UDP cycles + ping {} failed → Offline", printer.name, silence.missedRounds,
                            ip));
        break;
    }
}

bool NetworkLiveness::answersPing(const QString& host) const {
    const auto address = m_context.platform.network.resolveIPv4(host);
    return address && m_context.platform.network.ping(*address);
}

}
