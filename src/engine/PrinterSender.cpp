#include "engine/PrinterSender.h"

#include "core/Compose.h"
#include "core/IOLog.h"
#include "engine/EngineLog.h"
#include "link/FirmwareHold.h"
#include "link/Links.h"
#include "link/ParserReset.h"
#include "platform/BackgroundAgents.h"

#include <QScopeGuard>

namespace corvane {

namespace {

using Kind = DeliveryOutcome::Kind;

constexpr int usbAttempts = 4;
constexpr Duration usbRetryDelay = 1500ms;
constexpr qsizetype transcribedBytes = 1024;
constexpr Duration finishingTime = 10s;
constexpr Duration breakingOffTime = 2s;
static_assert(finishingTime + breakingOffTime < BackgroundAgents::terminationGrace);

// A send that may end between its labels, to let another job go between them or because it is stopped, keeps little
// more in the connection than the printer has room for: what goes between them need not wait for much more than the
// label under way, and a stopped send has no more on its way than that label. Nor is the next label let go while the
// printer has more than that still to read of those before: its own buffer would hold labels that a stop comes too late
// for.
constexpr int piecewiseSendBuffer = 16 * 1024;

constexpr char stopping[] = "The print engine is stopping.";
constexpr char senderGone[] = "The sender left while the job waited for the printer.";
constexpr char owedPutBackFailed[] =
    "The printer did not yet take back its own set-up after another computer's job that broke off; the job waits.";
constexpr char spoolStillSending[] =
    "The Bluetooth print spool is still sending this job — check whether the label came out before you print again.";

PrintData piecesOf(const LabelJob& job, const std::function<bool(qsizetype index)>& endsBefore) {
    return {job.size(), job.pieceCount(), [job](qsizetype index) { return job.piece(index); }, endsBefore};
}

IOLog::Party partyOf(const ServedQueue& queue) {
    const auto& [printer, transport] = queue;
    if (transport.kind == EngineTransport::Kind::usb)
        return {IOLog::Transport::usb, printer.serial, usbPeerText(transport.usbPrinter)};
    if (transport.isBluetooth())
        return {IOLog::Transport::bluetooth, printer.serial, transport.address};
    return {printer.wifiIPs.contains(transport.address) ? IOLog::Transport::wifi : IOLog::Transport::ethernet,
            printer.serial, compose("{}:{}", transport.address, TCP9100::port)};
}

/// The beginning of a job says what it is; its pictures would only crowd everything else out of the transcript.
void transcribe(const LabelJob& data, const ServedQueue& queue, const QString& note) {
    QByteArray beginning;
    for (qsizetype index = 0; index < data.pieceCount() && beginning.size() < transcribedBytes; ++index)
        beginning += data.piece(index).left(transcribedBytes - beginning.size());
    const bool isWhole = beginning.size() == data.size();
    IOLog::log(partyOf(queue), IOLog::Direction::out, beginning,
               isWhole ? note : compose("{} (the start of {} bytes)", note, data.size()));
}

}

DeliveryOutcome PrinterSender::send(const LabelJob& data, const ServedQueue& queue, const QString& note,
                                    SpoolWait bluetoothWait, const std::function<void()>& beforeSending,
                                    std::stop_token senderLeft,
                                    const std::function<bool(qsizetype index)>& endsBefore) const {
    // Counted before the flag is read, so that `finish` either waits for this send or prevents it.
    ++m_sendsUnderWay;
    const QScopeGuard sendEnded([this] { --m_sendsUnderWay; });
    if (m_isFinishing) {
        EngineLog::warn(compose("{} → {}: not sent — the engine is stopping", note, queue.key()));
        return {Kind::busy, stopping};
    }
    if (const DeliveryOutcome owed = putBackOwed(queue); !owed.isDelivered())
        return {Kind::busy, owedPutBackFailed};
    // Checked for a job that waited its turn or was rendered while an upload began, and again by the road once it
    // holds the printer's lock: an upload that began meanwhile keeps that lock until its image is in. Busy makes CUPS
    // keep the job and try again, from this computer or another.
    const auto isHeldNow = [&] {
        return FirmwareHold::holdsSerial(m_runtime.paths, queue.printer.serial, m_runtime.clock.now());
    };
    bool isHeld = isHeldNow();
    // The printer's lock may take a while when something else has the printer: the sender may give up meanwhile.
    bool hasSenderLeft = senderLeft.stop_requested();
    const ServedQueue* sendingTo = &queue; // Or where the printer was found since.
    const auto begins = [&] {
        isHeld = isHeldNow();
        hasSenderLeft = senderLeft.stop_requested();
        if (isHeld || hasSenderLeft)
            return false;
        if (beforeSending)
            beforeSending();
        {
            const std::scoped_lock lock(m_countMutex);
            ++m_sendsBegun[queue.printer.serial];
        }
        transcribe(data, *sendingTo, note);
        return true;
    };

    const bool isNetwork = queue.transport.kind == EngineTransport::Kind::network;
    const auto printer = isNetwork ? std::optional(LanIdentity::Printer::of(queue)) : std::nullopt;
    // Before the job is let go: asking a device for its report can take a while.
    const bool mayBegin = !isHeld && !hasSenderLeft;
    qsizetype endedAt = data.pieceCount();
    const auto endsHere = [&](qsizetype index) {
        const bool ends = endsBefore(index);
        if (ends)
            endedAt = index;
        return ends;
    };
    const PrintData pieces = piecesOf(data, endsBefore ? endsHere : std::function<bool(qsizetype)>());
    const std::optional<DeliveryOutcome> refusal = mayBegin && printer ? m_identity.prepare(*printer) : std::nullopt;
    DeliveryOutcome outcome = refusal.value_or(DeliveryOutcome());
    if (!refusal && mayBegin) {
        if (queue.transport.isBluetooth()) // The spool's consumer looks at the hold again.
            outcome = begins() ? sendOverBluetooth(data, queue, bluetoothWait) : DeliveryOutcome();
        else if (queue.transport.kind == EngineTransport::Kind::usb)
            outcome = sendOverUSB(pieces, queue.transport.usbPrinter, begins);
        else
            outcome = sendOverNetwork(pieces, *printer, begins);
    }
    // A frozen printer is where it was; a device that is busy is there too.
    std::optional<ServedQueue> moved;
    if (printer && outcome.kind == Kind::notConnectedNow && !m_links.state.isFrozen(printer->ip))
        moved = lookElsewhere(queue);
    if (moved) {
        // The device that answers there is asked who it is like that at any address, before the first byte.
        sendingTo = &*moved;
        const LanIdentity::Printer there = LanIdentity::Printer::of(*moved);
        const std::optional<DeliveryOutcome> refusalThere = m_identity.prepare(there);
        outcome = refusalThere ? *refusalThere : sendOverNetwork(pieces, there, begins);
    }
    if (isHeld) {
        EngineLog::info(compose("{} → {}: held — the printer is taking new firmware", note, queue.key()));
        return {Kind::busy, firmwareHoldReason};
    }
    if (hasSenderLeft) {
        EngineLog::info(
            compose("{} → {}: not sent — its sender left while it waited for the printer", note, queue.key()));
        return {Kind::busy, senderGone};
    }
    if (outcome.kind == Kind::transportFailed && m_breakOff.stop_requested())
        outcome.reason = "The print engine was stopped before the job was finished.";

    if (outcome.isDelivered()) {
        qint64 delivered = 0;
        for (const LabelJob::Piece& piece : data.pieces().first(endedAt))
            delivered += piece.size();
        EngineLog::info(compose("{} → {}: delivered, {} bytes", note, queue.key(), delivered));
    } else {
        EngineLog::warn(compose("{} → {}: not delivered — {}", note, queue.key(), outcome.reason));
        IOLog::note(compose("{} not delivered: {}", note, outcome.reason), partyOf(queue).transport,
                    queue.printer.serial);
    }
    return outcome;
}

quint64 PrinterSender::sendsBegun(const QString& serial) const {
    const std::scoped_lock lock(m_countMutex);
    return m_sendsBegun.value(serial);
}

DeliveryOutcome PrinterSender::putBackOwed(const ServedQueue& queue) const {
    const QString& serial = queue.printer.serial;
    const std::optional<QByteArray> owed = m_owed.take(serial);
    if (!owed)
        return {};
    // Sent as a job of its own, which pays nothing more that is owed: what this one took is owed again if it fails.
    const DeliveryOutcome outcome =
        send(withParserReset(LabelJob::raw(*owed), queue.transport), queue, "set-up put back after a broken send");
    if (!outcome.isDelivered())
        m_owed.oweAgain(serial, *owed);
    return outcome;
}

QCoro::Task<> PrinterSender::finish() {
    m_isFinishing = true;
    co_await waitForSends(finishingTime);
    if (m_sendsUnderWay == 0)
        co_return;
    // A job left in the spool or in a socket would go on printing, and its unanswered client would send it again.
    m_breakOff.request_stop();
    co_await waitForSends(breakingOffTime);
}

QCoro::Task<> PrinterSender::waitForSends(Duration limit) {
    const Deadline deadline(m_runtime.clock, limit);
    for (bool isIdle = false; !isIdle && !deadline.hasPassed();) {
        isIdle = m_sendsUnderWay == 0; // One pause more, in which the last answer goes out.
        co_await m_runtime.clock.delay(50ms);
    }
}

LabelJob PrinterSender::withParserReset(LabelJob data, const EngineTransport& transport) {
    if (transport.kind != EngineTransport::Kind::bluetoothLE)
        data.prepend(parserResyncPrefix);
    return data;
}

LabelJob PrinterSender::afterCutPicture(LabelJob data, qsizetype pictureBytes, const EngineTransport& transport) {
    if (transport.kind == EngineTransport::Kind::usb || transport.kind == EngineTransport::Kind::network)
        data.prepend(QByteArray(pictureBytes, '\xff') + "\r\n" + parserResyncPrefix);
    return data;
}

DeliveryOutcome PrinterSender::sendOverNetwork(const PrintData& data, const LanIdentity::Printer& printer,
                                               const std::function<bool()>& begins) const {
    using End = TCP9100::SendResult::End;
    const QString& ip = printer.ip;
    const auto refusal = [&] { return begins() ? std::nullopt : std::optional<QString>(firmwareHoldReason); };
    // Once more when connected: only then does the neighbour table name the device that answered.
    const auto confirm = [&] { return m_identity.confirm(printer); };
    const TCP9100::SendResult result =
        m_links.tcp.sendPieces(ip, data,
                               {.sendBufferSize = data.endsBefore ? piecewiseSendBuffer : 0,
                                .aheadBetweenPieces = piecewiseSendBuffer,
                                .stop = m_breakOff.get_token(),
                                .refusal = refusal,
                                .confirmPeer = confirm});
    switch (result.end) {
    case End::delivered: return {};
    case End::busy: return {Kind::busy, result.error};
    case End::refusedFrozen:
    case End::connectFailed:
    case End::refusedPeer: return {Kind::notConnectedNow, result.error};
    case End::brokenOff: break;
    }
    EngineLog::warn(compose("{}: {}", ip, result.error));
    return {Kind::transportFailed, "tcp/9100 send failed"};
}

std::optional<ServedQueue> PrinterSender::lookElsewhere(const ServedQueue& queue) const {
    const PrinterSearch::Wanted wanted = PrinterSearch::Wanted::of(queue);
    (void)m_search.lookFor({wanted}, PrinterSearch::pauseForAJob);
    // Found by this search or an earlier one: the engine serves it there only from its next round.
    const auto found = m_search.foundElsewhere(wanted);
    if (!found)
        return std::nullopt;
    ServedQueue moved = queue;
    moved.transport.address = found->printer.ip;
    moved.printer.wifiIPs.removeAll(wanted.lostIP);
    if (found->printer.isWiFi)
        moved.printer.wifiIPs.append(found->printer.ip);
    EngineLog::info(compose("{} is sent to {}, where {} answers now", queue.key(), found->printer.ip, wanted.serial));
    return moved;
}

DeliveryOutcome PrinterSender::sendOverUSB(const PrintData& data, const PrinterInfo& printer,
                                           const std::function<bool()>& begins) const {
    for (int attempt = 1;; ++attempt) {
        bool isWithdrawn = false;
        const auto mayBegin = [&] {
            isWithdrawn = !begins();
            return !isWithdrawn;
        };
        const std::optional<USBError> error = m_links.usb.sendPieces(printer, data, mayBegin).error;
        if (isWithdrawn)
            return {Kind::busy, firmwareHoldReason};
        if (!error)
            return {};
        if (error->kind == USBError::Kind::deviceNotFound)
            return {Kind::notConnectedNow, "The printer is not connected over USB."};
        if (error->kind != USBError::Kind::deviceBusy)
            return {Kind::transportFailed, "USB send failed: " + error->text()};
        if (attempt == usbAttempts)
            return {Kind::busy, "The printer's USB port is in use."};
        m_runtime.clock.sleepFor(usbRetryDelay);
    }
}

DeliveryOutcome PrinterSender::sendOverBluetooth(const LabelJob& data, const ServedQueue& queue, SpoolWait wait) const {
    using End = SpoolResult::End;
    const SpoolResult result = m_links.spool.submit(queue.transport.address, queue.printer.model, data.toBytes(), wait,
                                                    m_breakOff.get_token());
    switch (result.end) {
    case End::answered:
        return result.answer.ok ? DeliveryOutcome{} : DeliveryOutcome{Kind::transportFailed, result.answer.text};
    // Nothing of it was sent, so it may be sent again.
    case End::withdrawn:
        if (m_breakOff.stop_requested())
            return {Kind::busy, stopping};
        if (result.spoolWasBusy)
            return {Kind::busy, "The Bluetooth print spool is busy with other jobs."};
        return {Kind::notConnectedNow, "timed out waiting for the Bluetooth agent (is Corvane running?)"};
    case End::stillSending: break;
    }
    return {Kind::stillSending, spoolStillSending};
}

}
