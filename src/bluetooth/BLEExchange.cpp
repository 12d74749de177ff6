/*
 * Sends one request over a connection in chunks, each started by the completion of the one before.
 * A print mixes quick unacknowledged writes with barriers, which are writes that the printer must
 * acknowledge, so that a stalled link is noticed. A command avoids barriers where the channel
 * allows it, then gathers a reply until the printer falls quiet, and tries further channels if
 * nothing comes. Callbacks and timers share the position, the barrier number and the collected
 * bytes, and the result leaves through finish().
 */
#include "bluetooth/BLEExchange.h"

#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "core/Workers.h"

#include <algorithm>

namespace corvane {

namespace {

using WriteType = BLEConnection::WriteType;

constexpr qsizetype barrierEvery = 4096;
constexpr int minimumChunk = 20;
constexpr Duration acknowledgementTimeout = 8s;
constexpr Duration fallbackSettleTime = 800ms;
constexpr Duration replyCheckPeriod = 200ms;
constexpr Duration replyQuietTime = 500ms;
constexpr Duration secondPhaseAfter = 1800ms;
constexpr Duration readPollPeriod = 150ms;

constexpr char linkStalled[] = "BLE: printer didn't acknowledge data (link stalled).";

// Rounds up: at 20 bytes a chunk, 100 bytes make (100 + 19) / 20 = 5 chunks and 101 bytes make 6.
qsizetype chunkCount(const QByteArray& payload, qsizetype chunkSize) {
    return (payload.size() + chunkSize - 1) / chunkSize;
}

IOLog::Party partyOf(const BluetoothRequest& request) {
    return {.transport = IOLog::Transport::bluetooth, .peer = "BLE " + macKey(request.btMac)};
}

// For the attempts of phase 2, where one channel may well refuse: whether a reply arrives is what
// counts.
void ignoreResult(const std::optional<QString>&) {}

}

// The initializers read m_channels, because the parameter has been moved from by then. The lower
// bound on the chunk size also keeps it above zero, without which pump() would take an empty chunk
// for the end of the data.
BLEExchange::BLEExchange(Clock& clock, const DiagnosticHook& log, BLEConnection& connection,
                         PrinterGatt::Channels channels, BluetoothRequest request,
                         std::function<void(Outcome)> finished)
    : m_clock(clock),
      m_log(log),
      m_connection(connection),
      m_channels(std::move(channels)),
      m_request(std::move(request)),
      m_finished(std::move(finished)),
      m_chunkSize(std::max(connection.maximumWriteLength(*m_channels.dataIn), minimumChunk)),
      m_mustBarrierAlways(!m_channels.dataIn->canWriteWithoutResponse) {}

void BLEExchange::start() {
    m_writeAt = m_clock.steadyNow();
    // On a worker, since an outgoing entry waits for the disk.
    Workers::start(
        [request = m_request] { IOLog::log(partyOf(request), IOLog::Direction::out, request.data, "BLE send"); });
    // Connected before the first write, so that a quick reply is not missed.
    QObject::connect(&m_connection, &BLEConnection::notified,
                     [this](const GattCharacteristic& from, const QByteArray& value) { collect(from, value); });

    const char* printMode = m_mustBarrierAlways ? "print/acked" : "print/windowed-barrier";
    m_log(compose("BLE: mtuChunk={} payload={} chunks={} mode={}", m_chunkSize, m_request.data.size(),
                  chunkCount(m_request.data, m_chunkSize), m_request.read ? "cmd/no-barrier" : printMode));
    if (m_request.beforeSending)
        m_request.beforeSending();
    pump();
}

// Sends the next chunk, and is called again when that one is through. An empty chunk means that
// the position has reached the end, which an empty payload does at once. The position moves on
// before the write completes, so progress counts bytes handed over, not bytes acknowledged.
void BLEExchange::pump() {
    const QByteArray chunk = m_request.data.mid(m_position, m_chunkSize);
    if (chunk.isEmpty())
        return finishWrites();
    m_position += chunk.size();
    if (m_request.progress)
        m_request.progress(m_position);
    if (needsBarrier(chunk.size(), m_position == m_request.data.size()))
        return writeBarrier(chunk);

    m_bytesSinceBarrier += chunk.size();
    m_connection.write(*m_channels.dataIn, chunk, WriteType::withoutResponse, [this](const auto& error) {
        if (!error)
            return pump();
        // What follows a lost chunk would print as garbage.
        m_log("BLE: write error: " + *error);
        finish(Outcome::failure(linkStalled));
    });
}

// The first test comes first because a channel that cannot write without a response leaves no
// choice, even for a command. Otherwise a print gets a barrier on the chunk that would bring the
// count to 4096 bytes, and on its last one, so that success rests on an acknowledgement. With
// chunks of 180 bytes, 22 of them make 3960, and the 23rd, reaching 4140, is the barrier.
bool BLEExchange::needsBarrier(qsizetype chunkLength, bool isLast) const {
    if (m_mustBarrierAlways)
        return true;
    if (m_request.read || m_useNoRespFallback)
        return false;
    return isLast || m_bytesSinceBarrier + chunkLength >= barrierEvery;
}

// The answer and the timeout race, and the first one wins. A late answer is recognised in two
// ways: a newer barrier has changed the number, or, after the fallback, which starts no more
// barriers, the timer is no longer running.
void BLEExchange::writeBarrier(const QByteArray& chunk) {
    const int barrier = ++m_barrierSeq;
    const qsizetype length = chunk.size();
    m_bytesSinceBarrier = 0;
    m_barrierTimeout.startOnce(acknowledgementTimeout, [this, length] { handleFailedBarrier(false, length); });

    m_connection.write(*m_channels.dataIn, chunk, WriteType::withResponse, [this, barrier, length](const auto& error) {
        if (barrier != m_barrierSeq || !m_barrierTimeout.isActive())
            return; // Given up on already.
        m_barrierTimeout.stop();
        if (!error)
            return pump();
        m_log("BLE: barrier write error: " + *error);
        handleFailedBarrier(true, length);
    });
}

// A command goes on regardless, since its reply shows whether it arrived. A print may only fall
// back at its first barrier, and only if the channel can write without a response: a later barrier
// means that the first was acknowledged, so silence is now a real stall.
void BLEExchange::handleFailedBarrier(bool rejected, qsizetype chunkLength) {
    if (m_request.read) {
        m_log(compose("BLE: command barrier not ACKed (rejected={}) — proceeding to read.", rejected));
        return pump();
    }
    if (m_mustBarrierAlways || m_barrierSeq > 1)
        return finish(Outcome::failure(linkStalled));

    // A module that fails the very first barrier does not acknowledge at all. A chunk that it refused is still owed;
    // one that it kept quiet about has arrived.
    m_log(compose("BLE: first barrier {} — falling back to no-response.", rejected ? "rejected" : "not ACKed"));
    m_useNoRespFallback = true;
    // If the refused chunk had taken the position from 3960 to 4140, it goes back to 3960, and
    // pump() sends the same 180 bytes again without a response.
    if (rejected)
        m_position -= chunkLength;
    pump();
}

void BLEExchange::finishWrites() {
    const qsizetype size = m_request.data.size();
    m_log(compose("BLE: all {} chunk(s) sent ({} bytes)", chunkCount(m_request.data, m_chunkSize), size));
    if (m_request.read) {
        m_lastByteAt = m_clock.steadyNow();
        m_replyCheck.startRepeating(replyCheckPeriod, replyCheckPeriod, [this] { checkReply(); });
    } else if (m_useNoRespFallback) {
        // Disconnecting at once would drop the chunks that are still on their way.
        m_fallbackSettle.startOnce(fallbackSettleTime, [this, size] {
            finish(Outcome::success(compose("Sent over Bluetooth LE ({} bytes, unacked fallback).", size)));
        });
    } else {
        finish(Outcome::success(compose("Sent over Bluetooth LE ({} bytes).", size)));
    }
}

// Pieces of the data-out stream are all kept, since a stream may rightly repeat itself. Any other
// characteristic must be one of the readable ones, and counts only when its value differs from the
// last one seen: a value that three polls return unchanged is added once.
void BLEExchange::collect(const GattCharacteristic& characteristic, const QByteArray& value) {
    if (value.isEmpty())
        return;
    if (!PrinterGatt::isDataOut(characteristic)) {
        const auto isThisOne = [&](const GattCharacteristic& listed) { return listed.uuid == characteristic.uuid; };
        if (std::ranges::none_of(m_channels.readable, isThisOne) || m_lastRead.value(characteristic.uuid) == value)
            return;
        m_lastRead.insert(characteristic.uuid, value);
    }
    m_collected += value;
    m_lastByteAt = m_clock.steadyNow();
}

// A reply has no end mark here, so it is taken as complete once more than 500 ms have passed
// without a new piece. While nothing at all has come, phase 2 begins 1.8 s after the start of the
// exchange, sending included. The running poll timer keeps it from beginning twice.
void BLEExchange::checkReply() {
    const SteadyTime now = m_clock.steadyNow();
    if (!m_collected.isEmpty()) {
        if (now - m_lastByteAt > replyQuietTime)
            finishWithResponse();
        return;
    }
    const bool hasOtherChannels = !m_channels.otherWritable.isEmpty() || !m_channels.readable.isEmpty();
    if (hasOtherChannels && !m_readPoll.isActive() && now - m_writeAt > secondPhaseAfter)
        startPhase2();
}

// Sends the whole command to the other writable characteristics and polls the readable ones.
// Notifications are requested before the writes, so that an answer given that way can be caught.
// Whatever arrives goes through collect(), and checkReply() keeps deciding when the reply is
// complete.
void BLEExchange::startPhase2() {
    m_log(compose("BLE: phase-2 — writing {} vendor char(s), poll-reading {} char(s)", m_channels.otherWritable.size(),
                  m_channels.readable.size()));
    for (const GattCharacteristic& characteristic : m_channels.otherWritable + m_channels.readable) {
        if (characteristic.canNotify)
            m_connection.enableNotifications(characteristic, ignoreResult);
    }
    if (m_request.progress && !m_channels.otherWritable.isEmpty())
        m_request.progress(m_request.data.size());
    for (const GattCharacteristic& characteristic : m_channels.otherWritable) {
        const auto type = characteristic.canWriteWithoutResponse ? WriteType::withoutResponse : WriteType::withResponse;
        m_connection.write(characteristic, m_request.data, type, ignoreResult);
    }
    m_readPoll.startRepeating(readPollPeriod, readPollPeriod, [this] { pollReads(); });
}

void BLEExchange::pollReads() {
    for (const GattCharacteristic& characteristic : m_channels.readable) {
        // Reading the stream that is notified anyway would repeat its last piece for ever.
        if (PrinterGatt::isDataOut(characteristic) && characteristic.canNotify)
            continue;
        m_connection.read(characteristic,
                          [this, characteristic](const QByteArray& value) { collect(characteristic, value); });
    }
}

void BLEExchange::finishWithResponse() {
    if (m_collected.isEmpty())
        return finish(Outcome::failure("BLE: no response received."));
    IOLog::log(partyOf(m_request), IOLog::Direction::in, m_collected, compose("BLE response {}B", m_collected.size()));
    const QString text = lenientDecode(m_collected);
    // Bytes that decode to no text still prove that the printer answered, so this counts as
    // success.
    finish(Outcome::success(text.isEmpty() ? "Command sent (no readable response)." : text));
}

// The callback is moved to the stack before it is called, so it survives even if it destroys this
// exchange. For the same reason no member is touched after the call, and callers do nothing more
// once they have finished.
void BLEExchange::finish(Outcome outcome) {
    const auto finished = std::move(m_finished);
    finished(std::move(outcome));
}

}
