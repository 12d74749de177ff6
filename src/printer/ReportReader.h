/// Fetches a printer's configuration report and records what it says in the registry. Each operation gives the parsed
/// report, or nothing when none was read. They block, so `PrinterManager` calls them on workers.
#pragma once

#include "printer/AllConfig.h"
#include "printer/CommandSender.h"

namespace corvane {

class PrinterLookupTable;

class ReportReader {
public:
    /// The serial's line, then the report.
    static constexpr char plainRequest[] =
        "OUT \"SERIAL = \";GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\nALLCONFIG\r\n";

    [[nodiscard]] std::optional<AllConfig> plainOverUSB(const PrinterInfo& printer) const;

    /// Refuses a reply from another printer.
    [[nodiscard]] std::optional<AllConfig> envelopedOverUSB(const PrinterInfo& printer, Duration timeout) const;

    [[nodiscard]] std::optional<AllConfig> overTCP(const QString& ip) const;

    /// From the outcome of sending `plainRequest` over Bluetooth. Does not block, and leaves the registry alone.
    [[nodiscard]] static std::optional<AllConfig> fromBluetooth(const Outcome& reply);

    const CommandSender& sender;
    PrinterLookupTable& registry;
};

}
