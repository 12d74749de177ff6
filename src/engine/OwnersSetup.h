/// Puts a shared printer's set-up back after another computer's raw job. Just before the job, in the job's turn in the
/// printer's line, it reads the printer's configuration report: live over USB or the network (where it must name the
/// printer's serial), and a job whose printer gives none there is refused; over Bluetooth, where it cannot, the last
/// one that this computer read and kept stands in. What it reads for this it does not keep. From it, it writes the
/// commands that put back what the job changes, sent in the same delivery right after the job. Blocks: for the
/// relay's workers.
#pragma once

#include "core/Runtime.h"
#include "engine/ServedPrinters.h"
#include "share/RawSetup.h"

#include <QByteArray>

#include <optional>
#include <variant>

namespace corvane {

class PrinterTCPQuery;
class USBPrinterLib;

class OwnersSetup {
public:
    OwnersSetup(Runtime runtime, USBPrinterLib& usb, PrinterTCPQuery& query)
        : m_runtime(runtime), m_usb(usb), m_query(query) {}

    /// The commands that put `settings` back; or, when the report does not show one of them or there is none, a
    /// sentence of refusal.
    [[nodiscard]] std::variant<QByteArray, QString> restoring(const ServedQueue& queue,
                                                              const QList<RawSetup::Setting>& settings) const;

    /// The report over USB, as the relay's own reads take it: none when the printer gave none.
    [[nodiscard]] std::optional<QString> readOverUSB(const ServedPrinter& printer, const QString& note) const;

private:
    [[nodiscard]] std::optional<QString> readOverNetwork(const ServedPrinter& printer, const QString& ip) const;

    Runtime m_runtime;
    USBPrinterLib& m_usb;
    PrinterTCPQuery& m_query;
};

}
