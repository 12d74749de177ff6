/// Asks a printer on the network for its configuration report, once, as discovery reads it. Anything on the network
/// can answer discovery, and anything can take a printer's address, so this is also how a printer proves its serial:
/// to discovery and to the print engine. Blocks: for workers.
#pragma once

#include "discovery/ProbeReport.h"
#include "link/PrinterTCPQuery.h"

#include <optional>

namespace corvane {

class Links;
class PrinterLog;

class ReportProbe {
public:
    struct Answer {
        std::optional<ProbeReport> report;
        QString failure; // Why there is none: "TCP ALLCONFIG probe: firstByteTimeout after 10.0 s — not retried (R5)."
        PrinterTCPQuery::End end = PrinterTCPQuery::End::connectFailed;
        QString error; // For the user, when the request was not written.

        /// Whether the device got the request, and so had its chance to tell its serial.
        [[nodiscard]] bool wasAsked() const { return end < PrinterTCPQuery::End::connectFailed; }
    };

    explicit ReportProbe(Links& links) : m_links(links) {}

    /// No report when the printer gave no complete one, or one without a usable serial.
    [[nodiscard]] Answer read(const QString& ip) const;

    /// The same, with the failure logged.
    [[nodiscard]] std::optional<ProbeReport> ask(const QString& ip, const PrinterLog& log) const;

private:
    Links& m_links;
};

}
