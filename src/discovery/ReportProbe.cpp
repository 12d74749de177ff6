#include "discovery/ReportProbe.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "discovery/PrinterLog.h"
#include "queues/DeviceURI.h"

namespace corvane {

namespace {

constexpr char reportTag[] = "ALLCONFIG";

}

std::optional<ProbeReport> ReportProbe::ask(const QString& ip, const PrinterLog& log) const {
    const PrinterTCPQuery::Result answer = m_context.links.query.exchange({
        .ip = ip,
        .payload = PrinterTCPQuery::discoveryProbe,
        .closingTag = reportTag,
        .note = "UDP-discovery TCP ALLCONFIG probe (enveloped)",
        .cooldown = TestEnvironment::isRunningTests() ? Duration::zero() : TCPTraffic::queryCooldown,
    });
    const auto block = PrinterTCPQuery::lastEnvelope(reportTag, answer.reply);
    if (!block) {
        log.say(compose("TCP ALLCONFIG probe: {} after {} s — not retried (R5).", toString(answer.end),
                        fixedDecimals(toSeconds(answer.elapsed), 1)));
        return std::nullopt;
    }
    ProbeReport report = ProbeReport::parse(*block);
    // The serial goes into queue names and URIs, and anything on the network can answer.
    if (!isPlainToken(report.serial)) {
        log.say("Could not parse serial from ALLCONFIG. Skipping.");
        return std::nullopt;
    }
    return report;
}

}
