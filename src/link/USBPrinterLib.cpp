/*
 * Runs each exchange with a USB printer as a function handed to withPrinter, which takes the
 * locks, finds and opens the printer, and turns a thrown USBError into the result's error. Inside,
 * the helpers report failure by throwing, so the exchanges need no checks between steps. Those
 * that expect a reply begin with ask, which clears old input first; sendPieces and sendFirmware
 * write without doing so. The two kinds of reply differ in what ends them: a pause in
 * sendnreceive, a terminator or longer silence in sendAndPollUntilTerminator.
 */
#include "link/USBPrinterLib.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/IOLog.h"
#include "core/Text.h"
#include "link/CrossProcessLock.h"
#include "link/Padding.h"

#include <cerrno>

namespace corvane {

namespace {

using Kind = USBError::Kind;
using PollExitReason = USBPrinterLib::PollExitReason;

constexpr Duration readSlice = 500ms;
constexpr Duration silenceAfterText = 2s;

// How long a printer may take no data. One that is printing may be waiting for its roll to be changed.
constexpr Duration commandStallLimit = 10s;
constexpr Duration dataStallLimit = 60s;

// Returns only when all bytes are taken, and throws otherwise. The limit is checked just after a
// write that took nothing, and such a write may itself wait 5 s, so a limit of 10 s can stretch to
// almost 15 s.
void writeAll(UsbPrinterPipes& pipes, const Clock& clock, QByteArrayView bytes, Duration stallLimit) {
    Deadline stalled(clock, stallLimit);
    while (!bytes.isEmpty()) {
        if (const qsizetype count = pipes.write(bytes, 5s); count > 0) {
            bytes = bytes.sliced(count);
            stalled = Deadline(clock, stallLimit);
        } else if (stalled.hasPassed()) {
            throw USBError{.kind = Kind::ioKitError, .code = -ETIMEDOUT, .message = "the printer stopped taking data"};
        }
    }
}

/// Writes a command whose reply will not be mixed up with the remains of an earlier one.
void ask(UsbPrinterPipes& pipes, const Clock& clock, const QByteArray& command) {
    // Checked before anything is sent, so a printer that cannot answer does not get the command
    // either.
    if (!pipes.hasInPipe())
        throw USBError{.kind = Kind::noInPipe};
    // Stops at the first empty read. The bound of eight keeps a printer that talks without pause
    // from holding the command back for good.
    for (int read = 0; read < 8; ++read) {
        if (pipes.read(100ms).isEmpty())
            break;
    }
    writeAll(pipes, clock, command, commandStallLimit);
}

// Zero bytes and line ends alone do not count, so a printer that sends only these is still taken
// as silent.
bool hasPrintableText(const QByteArray& bytes) {
    return std::ranges::any_of(bytes, [](char byte) { return byte >= ' ' && byte <= '~'; });
}

void dwell(UsbPrinterPipes& pipes, const Clock& clock, const PacedTransfer& transfer) {
    try {
        // Without an input pipe there is nothing to listen to, and the wait ends at once.
        for (const Deadline end(clock, transfer.postWriteDwell); pipes.hasInPipe() && !end.hasPassed();) {
            if (const QByteArray bytes = pipes.read(readSlice); !bytes.isEmpty() && transfer.onDwellByte)
                transfer.onDwellByte(bytes);
        }
    } catch (const USBError& error) {
        // The printer has the whole image, and leaves the bus to start it.
        USBLog::log("dwell ended early: " + error.text());
    }
}

}

// Printers of one product that tell no serial number share a key and so take turns, which fits
// withPrinter, as it cannot tell them apart either.
QString USBPrinterLib::lockKey(const PrinterInfo& printer) {
    return printer.serialNumber.isEmpty() ? compose("usb-{}-{}", printer.vid, printer.pid)
                                          : "usb-" + printer.serialNumber;
}

QString usbPeerText(const PrinterInfo& printer) {
    return compose("vid={} pid={}", hexDigits(quint64(printer.vid), 4), hexDigits(quint64(printer.pid), 4));
}

QString toString(PollExitReason reason) {
    static constexpr EnumName<PollExitReason> names[] = {
        {PollExitReason::terminatorFound, "terminatorFound"},
        {PollExitReason::silenceFallback, "silenceFallback"},
        {PollExitReason::timeout, "timeout"},
    };
    return nameIn(names, reason);
}

QList<PrinterInfo> USBPrinterLib::printlist(std::optional<int> vid) const {
    QList<PrinterInfo> printers = m_bus.enumeratePrinters();
    printers.removeIf([&](const PrinterInfo& printer) { return vid && printer.vid != *vid; });
    return printers;
}

QList<PrinterInfo> USBPrinterLib::makersPrinters() const {
    return printlist(m_runtime.configuration.devices.velmoraVID);
}

USBResult USBPrinterLib::sendnreceive(const PrinterInfo& printer, const QByteArray& data, Duration timeout) {
    USBResult result;
    result.error = withPrinter(printer, [&](UsbPrinterPipes& pipes) {
        ask(pipes, m_runtime.clock, data);
        m_runtime.clock.sleepFor(100ms);
        for (const Deadline end(m_runtime.clock, timeout); !end.hasPassed();) {
            const QByteArray slice = pipes.read(readSlice);
            // A quiet slice ends the reply only after something other than padding has come. A
            // printer that starts to answer after 1.2 s is thus still heard, as the empty slices
            // before that are passed over. One that says nothing until the time-out leaves an
            // empty reply and no error.
            if (slice.isEmpty() && !withoutPadding(result.reply).isEmpty())
                break;
            result.reply += slice;
        }
    });
    return result;
}

USBResult USBPrinterLib::sendonly(const PrinterInfo& printer, const QByteArray& data) {
    return sendPieces(printer, PrintData::of(data));
}

USBResult USBPrinterLib::sendPieces(const PrinterInfo& printer, const PrintData& data,
                                    const std::function<bool()>& mayBegin) {
    const auto write = [&](UsbPrinterPipes& pipes) {
        if (mayBegin && !mayBegin())
            throw USBError{.kind = Kind::deviceBusy};
        // `pieceCount` is an upper limit: the data may end sooner, which is asked before each
        // piece is fetched. The stall limit starts afresh with every piece.
        for (qsizetype index = 0; index < data.pieceCount && !data.endsBefore(index); ++index)
            writeAll(pipes, m_runtime.clock, data.piece(index), dataStallLimit);
    };
    return {.error = withPrinter(printer, write)};
}

USBPrinterLib::PollResult USBPrinterLib::sendAndPollUntilTerminator(const PrinterInfo& printer, const Poll& poll) {
    const auto report = [&](const QString& line) {
        USBLog::log(line);
        if (poll.logCallback)
            poll.logCallback(line);
    };
    PollResult result;
    result.error = withPrinter(printer, [&](UsbPrinterPipes& pipes) {
        ask(pipes, m_runtime.clock, poll.command);
        report(compose("sent {} bytes, polling for up to {} ms", poll.command.size(),
                       wholeMilliseconds(poll.totalTimeout)));

        // Unset until the first printable text, so a slow start is not mistaken for the end of a
        // reply.
        std::optional<Deadline> silence;
        const Deadline end(m_runtime.clock, poll.totalTimeout);
        // The reason starts as `timeout` and doubles as the loop's condition. An exchange that
        // fails leaves it there too, so look at `error` first.
        while (result.reason == PollExitReason::timeout && !end.hasPassed()) {
            const QByteArray slice = pipes.read(readSlice);
            result.reply += slice;
            if (hasPrintableText(slice)) {
                // Each slice with text moves the end: text at 1 s sets it to 3 s, and more text at
                // 2.5 s moves it to 4.5 s.
                silence.emplace(m_runtime.clock, silenceAfterText);
                report(compose("received {} bytes ({} in all)", slice.size(), result.reply.size()));
            }
            // Searched for in the whole reply, as a terminator may be split between two slices. It
            // is tested before the silence, so it wins when both hold.
            if (!poll.terminator.isEmpty() && withoutPadding(result.reply).contains(poll.terminator))
                result.reason = PollExitReason::terminatorFound;
            else if (!poll.requireTerminator && silence && silence->hasPassed())
                result.reason = PollExitReason::silenceFallback;
        }
        report(compose("polling ended: {}, {} bytes", toString(result.reason), result.reply.size()));
    });
    return result;
}

USBResult USBPrinterLib::sendFirmware(const PrinterInfo& printer, const QByteArray& image,
                                      const PacedTransfer& transfer, Duration lockWait) {
    const auto upload = [&](UsbPrinterPipes& pipes) {
        const auto write = [&](QByteArrayView bytes) {
            writeAll(pipes, m_runtime.clock, bytes, dataStallLimit);
            // A write that fails leaves by exception, through writeChunks to withPrinter, so this
            // line is reached only when the bytes were taken.
            return true;
        };
        transfer.writeChunks(m_runtime.clock, image, write);
        // An empty image gets neither trailer nor dwell, and still counts as success.
        if (image.isEmpty())
            return;
        write(transfer.trailer);
        dwell(pipes, m_runtime.clock, transfer);
    };
    return {.error = withPrinter(printer, upload, lockWait)};
}

// Nothing returned means success. `work` must not start another operation on the same printer: the
// in-process lock is not recursive, so the thread would wait for itself.
std::optional<USBError> USBPrinterLib::withPrinter(const PrinterInfo& printer,
                                                   const std::function<void(UsbPrinterPipes&)>& work,
                                                   Duration lockWait) {
    const QString key = lockKey(printer);
    // One lock for each printer, so that one that is out of paper does not hold up the others.
    const std::scoped_lock turn(inProcessLock(key));
    try {
        // Taken after the in-process lock, so `lockWait` does not run while this process's own
        // operations queue. No lock by then is reported as `deviceBusy`.
        const auto lock = CrossProcessLock::acquire(m_runtime, key, lockWait);
        if (!lock)
            throw USBError{.kind = Kind::deviceBusy};

        // Listed anew under the locks, because the caller's `printer` may have been unplugged
        // since it was found.
        const QList<PrinterInfo> attached = printlist(printer.vid);
        const auto found = std::ranges::find_if(attached, [&](const PrinterInfo& candidate) {
            return candidate.pid == printer.pid &&
                   (printer.serialNumber.isEmpty() || candidate.serialNumber == printer.serialNumber);
        });
        if (found == attached.end())
            throw USBError{.kind = Kind::deviceNotFound};
        // What `open` returns lives until the end of this statement, so the printer is closed
        // before the locks are given back.
        work(*m_bus.open(*found));
        return std::nullopt;
    } catch (const USBError& error) {
        USBLog::log(compose("{} ({}): {}", key, usbPeerText(printer), error.text()));
        return error;
    }
}

// `m_mutex` guards only the map and is free again before the caller locks the result. The
// reference stays valid because a std::map does not move its entries and none is erased here.
std::mutex& USBPrinterLib::inProcessLock(const QString& key) {
    const std::scoped_lock lock(m_mutex);
    return m_printerLocks[key];
}

}
