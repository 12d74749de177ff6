/*
 * Looks up a printer on the USB bus by serial number, with retries, and writes what passes to and
 * from it into the transcript. The search lists the bus afresh on each attempt and hands the list
 * to the matcher. The transcript class keeps its own printer record, so that its entries carry
 * that printer's serial.
 */
#include "printer/USBPrinters.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane {

std::optional<PrinterInfo> bestSerialMatch(const QList<PrinterInfo>& printers, const QString& serial) {
    // The exact match goes first over the whole list, or a looser one could win by standing
    // earlier: for "123", a printer "1234" listed first must not hide "123". An empty serial is
    // always left to `serialsMatch`, even if a printer reports an empty one.
    auto match = std::ranges::find(printers, serial, &PrinterInfo::serialNumber);
    if (match == printers.end() || serial.isEmpty())
        match =
            std::ranges::find_if(printers, [&](const auto& other) { return serialsMatch(other.serialNumber, serial); });
    return match == printers.end() ? std::nullopt : std::optional(*match);
}

std::optional<PrinterInfo> searchUSBPrinter(const USBPrinterLib& usb, Clock& clock, const QString& serial) {
    constexpr int attempts = 4;
    USBLog::log(compose("[findUSBPrinter] Scanning USB for serial '{}'...", serial));
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const QList<PrinterInfo> printers = usb.makersPrinters();
        USBLog::log(compose("[findUSBPrinter] attempt {}: printlist returned {} printer(s)", attempt, printers.size()));
        if (const auto match = bestSerialMatch(printers, serial)) {
            USBLog::log(compose("[findUSBPrinter] Matched: {} (attempt {})", match->serialNumber, attempt));
            return match;
        }
        // No wait after the last attempt, so a search that fails sleeps 3 × 350 ms = 1050 ms,
        // besides the time that listing takes.
        if (attempt < attempts)
            clock.sleepFor(350ms);
    }
    USBLog::log(compose("[findUSBPrinter] NO MATCH for '{}' after re-enumeration", serial));
    return std::nullopt;
}

Outcome usbPrinterNotFound(const QString& serial) {
    return Outcome::failure(compose("Error: USB printer with serial {} not found.", serial));
}

void USBTranscript::sent(const QByteArray& bytes, const QString& note) const {
    IOLog::log({IOLog::Transport::usb, m_printer.serialNumber, usbPeerText(m_printer)}, IOLog::Direction::out, bytes,
               note);
}

void USBTranscript::received(const QByteArray& bytes, const QString& note) const {
    IOLog::log({IOLog::Transport::usb, m_printer.serialNumber}, IOLog::Direction::in, bytes, note);
}

void USBTranscript::note(const QString& text) const {
    IOLog::note(text, IOLog::Transport::usb, m_printer.serialNumber);
}

// The step that failed goes only into the transcript; the outcome carries just the error's text.
Outcome USBTranscript::failed(const QString& what, const USBError& error) const {
    note(what + ": " + error.text());
    return Outcome::failure("Error: " + error.text());
}

void USBTranscript::noteUnfinishedPoll(const QString& what, const USBPrinterLib::PollResult& poll,
                                       const QString& terminator) const {
    // Running into the time limit is not an error to the poll, so this note is what tells a
    // cut-off reply from a whole one.
    if (poll.reason != USBPrinterLib::PollExitReason::terminatorFound) {
        note(compose("{} read-loop exited via {} (terminator '{}' not seen) — {}B received", what,
                     toString(poll.reason), terminator, poll.reply.size()));
    }
}

}
