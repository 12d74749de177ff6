/// Asks a printer on the network for its configuration report, once, as discovery reads it. Anything on the network
/// can answer discovery, so this is also how a printer proves its serial. Blocks: for workers.
#pragma once

#include "discovery/DiscoveryContext.h"
#include "discovery/ProbeReport.h"

namespace corvane {

class PrinterLog;

class ReportProbe {
public:
    explicit ReportProbe(DiscoveryContext context) : m_context(context) {}

    /// Nothing when the printer gave no complete report, or one without a usable serial; either is logged.
    [[nodiscard]] std::optional<ProbeReport> ask(const QString& ip, const PrinterLog& log) const;

private:
    DiscoveryContext m_context;
};

}
