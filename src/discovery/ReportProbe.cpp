#include "discovery/ReportProbe.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "discovery/PrinterLog.h"
#include "link/Links.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"

namespace corvane {

namespace {

constexpr char reportTag[] = "ALLCONFIG";

}

ReportProbe::Answer ReportProbe::read(const QString& ip) const {
    const PrinterTCPQuery::Result answer = m_links.query.exchange({
        .ip = ip,
        .payload = PrinterTCPQuery::discoveryProbe,
        .closingTag = reportTag,
        .note = SystemWords::here().registry.reportProbe,
    });
    Answer result{.end = answer.end, .error = answer.error};
    const auto block = PrinterTCPQuery::lastEnvelope(reportTag, answer.reply);
    if (!block) {
        const RegistryLogWords& words = SystemWords::here().registry;
        result.failure =
            words.probeFailed(words.exchangeEnd(toString(answer.end)), fixedDecimals(toSeconds(answer.elapsed), 1));
        return result;
    }
    ProbeReport report = ProbeReport::parse(*block);
    // The serial goes into queue names and URIs, and anything on the network can answer.
    if (!isPlainToken(report.serial))
        result.failure = "Could not parse serial from ALLCONFIG. Skipping.";
    else
        result.report = std::move(report);
    return result;
}

std::optional<ProbeReport> ReportProbe::ask(const QString& ip, const PrinterLog& log) const {
    Answer answer = read(ip);
    if (!answer.report)
        log.say(answer.failure);
    return std::move(answer.report);
}

}
