/*
 * Performs one attempt from opening the port to decoding the reply, and sleeps on the given clock
 * between polls. Each stage runs only if the one before it succeeded, and an early return leaves
 * the later fields of the result at their defaults. The caller can thus tell a port that never
 * opened from data that went out only in part. Nothing is retried here except a write that the
 * port cannot take yet.
 */
#include "bluetooth/SerialExchange.h"

#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane::SerialExchange {

namespace {

constexpr qsizetype readSize = 4096;
constexpr Duration settleWindow = 1200ms;
constexpr Duration writeStallLimit = 15s;
constexpr Duration replyQuietGap = 400ms;

void note(const QString& text) {
    IOLog::note(text, IOLog::Transport::bluetooth);
}

bool containsRealBody(const QByteArray& bytes) {
    return std::ranges::any_of(bytes, [](char byte) { return byte != '\x00' && byte != '\xFE' && byte != '\xFF'; });
}

Duration btDrainLimit(qsizetype bytes) {
    // Grows with the data: 40960 bytes get 10 + 20 = 30 s. The cap of 300 s is reached at 1146880
    // bytes.
    return std::min<Duration>(fromSeconds(double(bytes) / 4096) + 20s, 300s);
}

void discardStaleInput(Clock& clock, SerialPort& port, int attempt) {
    qsizetype discarded = 0;
    // Runs for the full window even if nothing has come, since late bytes would otherwise be taken
    // for the reply. It sleeps only after an empty read, so a backlog is emptied without pauses.
    for (const Deadline window(clock, settleWindow); !window.hasPassed();) {
        const qsizetype count = port.read(readSize).size();
        discarded += count;
        if (count == 0)
            clock.sleepFor(60ms);
    }
    if (discarded > 0)
        note(compose("cu settle (attempt {}): drained {} stale byte(s)", attempt, discarded));
}

/// How much the port took.
qsizetype writeAll(Clock& clock, SerialPort& port, const QByteArray& data) {
    SteadyTime lastProgress = clock.steadyNow();
    qsizetype written = 0;
    while (written < data.size()) {
        const auto [count, error] = port.write(QByteArrayView(data).sliced(written));
        if (count > 0) {
            written += count;
            // A full port is waited for, and the limit counts from the last byte accepted, not
            // from the start, so a long job may take far longer than 15 s as long as it advances.
            // Any other error ends the write at once.
            lastProgress = clock.steadyNow();
        } else if (error == std::errc::resource_unavailable_try_again &&
                   clock.steadyNow() - lastProgress <= writeStallLimit) {
            clock.sleepFor(20ms);
        } else {
            note(compose("sendBluetoothData: write stopped at {}/{} bytes (errno {}) — reporting failure, not success",
                         written, data.size(), int(error)));
            break;
        }
    }
    return written;
}

struct Transmission {
    qsizetype written = 0;
    bool isDrained = false;
};

Transmission transmit(Clock& clock, SerialPort& port, const QByteArray& data) {
    const SteadyTime start = clock.steadyNow();
    const qsizetype written = writeAll(clock, port, data);
    // A write that fell short is not drained; it goes back as not drained, with the count of what
    // the port took.
    if (written < data.size())
        return {written};
    const Duration limit = btDrainLimit(data.size());
    const bool isDrained = port.drain(limit);
    note(compose("sendBluetoothData: {} bytes written, drain {} after {} s (limit {} s)", data.size(),
                 isDrained ? "complete" : "TIMED OUT", fixedDecimals(toSeconds(clock.steadyNow() - start), 1),
                 fixedDecimals(toSeconds(limit), 0)));
    return {written, isDrained};
}

QByteArray readReply(Clock& clock, SerialPort& port, Duration timeout) {
    QByteArray reply;
    SteadyTime lastBytesAt;
    for (const Deadline window(clock, timeout); !window.hasPassed();) {
        if (const QByteArray bytes = port.read(readSize); !bytes.isEmpty()) {
            reply += bytes;
            // Padding counts as bytes here too, so it also puts off the end of the reply.
            lastBytesAt = clock.steadyNow();
        } else if (containsRealBody(reply) && clock.steadyNow() - lastBytesAt > replyQuietGap) {
            break;
        } else {
            clock.sleepFor(80ms);
        }
    }
    return reply;
}

}

Result run(Clock& clock, BluetoothSerialPorts& ports, const QString& portName, const BluetoothRequest& request,
           int attempt) {
    const IOLog::Party printer{.transport = IOLog::Transport::bluetooth, .peer = portName};
    const QString operation = compose("sendBluetoothData (cu serial, attempt {})", attempt);
    // Logged before the port is opened, so the transcript also shows an attempt that fails to open
    // it.
    IOLog::log(printer, IOLog::Direction::out, request.data, operation);

    const BluetoothSerialPorts::Opened opened = ports.open(portName);
    if (const auto* error = std::get_if<std::errc>(&opened)) {
        note(compose("sendBluetoothData: couldn't open {} (errno {})", portName, int(*error)));
        return {};
    }
    // `opened` owns the port and must outlive this reference; it lasts until the function returns.
    SerialPort& port = *std::get<std::unique_ptr<SerialPort>>(opened);

    discardStaleInput(clock, port, attempt);
    // Called after the settling, so that it comes right before the first byte, and not at all when
    // the port did not open.
    if (request.beforeSending)
        request.beforeSending();
    const Transmission sent = transmit(clock, port, request.data);
    // Covers a full write whose drain timed out: `written` then equals the data size although
    // `wasSent` is false.
    if (!sent.isDrained)
        return {.written = sent.written};
    if (!request.read)
        return {.wasSent = true, .written = sent.written};

    const QByteArray reply = readReply(clock, port, request.timeout);
    const QString text = lenientDecode(reply);
    IOLog::log(printer, IOLog::Direction::in, text.toUtf8(), operation + " response");
    // Content is judged on the raw bytes, not on the decoded text, so decoding cannot change the
    // verdict.
    return {.wasSent = true, .written = sent.written, .hasContent = containsRealBody(reply), .reply = text};
}

}
