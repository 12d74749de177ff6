/// Finds the maker's USB printers by serial number and talks to them, writing the transcript. Blocks: for workers.
#pragma once

#include "core/IOLog.h"
#include "core/Outcome.h"
#include "link/USBPrinterLib.h"

namespace corvane {

/// The printer with exactly that serial, or else the first whose serial contains it or is contained in it.
[[nodiscard]] std::optional<PrinterInfo> bestSerialMatch(const QList<PrinterInfo>& printers, const QString& serial);

/// Lists the bus up to four times: a printer that has just restarted takes a moment to come back.
[[nodiscard]] std::optional<PrinterInfo> searchUSBPrinter(const USBPrinterLib& usb, Clock& clock,
                                                          const QString& serial);

[[nodiscard]] Outcome usbPrinterNotFound(const QString& serial);

/// One printer's entries in the transcript.
class USBTranscript {
public:
    explicit USBTranscript(PrinterInfo printer) : m_printer(std::move(printer)) {}

    void sent(const QByteArray& bytes, const QString& note) const;
    void received(const QByteArray& bytes, const QString& note) const;
    void note(const QString& text) const;

    /// Notes "<what>: <error>" and gives the failure for the user.
    [[nodiscard]] Outcome failed(const QString& what, const USBError& error) const;

    /// Notes how a poll ended, unless it ended as it should.
    void noteUnfinishedPoll(const QString& what, const USBPrinterLib::PollResult& poll,
                            const QString& terminator) const;

private:
    PrinterInfo m_printer;
};

}
