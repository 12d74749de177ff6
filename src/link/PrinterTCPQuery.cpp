#include "link/PrinterTCPQuery.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/IOLog.h"
#include "core/Logger.h"
#include "core/Text.h"
#include "link/CrossProcessLock.h"
#include "link/LookupSnapshot.h"
#include "link/Padding.h"
#include "link/PrinterEnvelope.h"
#include "link/PrinterLinkState.h"
#include "link/TCPTransfer.h"
#include "platform/SystemWords.h"

#include <QScopeGuard>

namespace corvane {

namespace {

using End = PrinterTCPQuery::End;
using Request = PrinterTCPQuery::Request;
using Result = PrinterTCPQuery::Result;

constexpr char module[] = "TCPQuery";
constexpr char commandTag[] = "CMD";
constexpr qsizetype largestReply = 1'000'000;

// Only the status refresh of installed printers clears the mark, so without a limit a new printer that missed one
// query would never be set up.
constexpr Duration unansweredHoldOff = 10min;

// The firmware's real-time status question, answered with one byte even while it prints.
constexpr char statusQuestion[] = "\x1b!?";
constexpr char printingBit = 0x20;

/// Without what a printer puts around a reply, but with its NULs, which a status byte may be.
QByteArray withoutFiller(QByteArray reply) {
    reply.removeIf([](char byte) { return byte == '\xFE' || byte == '\xFF'; });
    return reply;
}

/// Whether the printer will run an `OUT` line that follows the data: not after ZPL, an escape sequence or an image.
bool isTSPLText(const QByteArray& data) {
    const auto isBinary = [](uchar byte) { return byte < ' ' && byte != '\r' && byte != '\n' && byte != '\t'; };
    const QByteArray text = data.trimmed();
    return !text.isEmpty() && !text.startsWith('^') && !text.startsWith('~') && std::ranges::none_of(data, isBinary);
}

QByteArray enveloped(const QByteArray& lines) {
    const QByteArray tag = commandTag;
    return "OUT \"<" + tag + ">\"\r\n" + lines.trimmed() + "\r\nOUT \"</" + tag + ">\"\r\n";
}

Result readReply(TCPConnection& connection, const Clock& clock, const Request& request) {
    const QByteArray closingTag = PrinterEnvelope::closingTag(request.closingTag).toUtf8();
    const Deadline cap(clock, request.cap);
    Deadline silence(clock, request.firstByteWait);
    QByteArray reply;
    while (true) {
        const TCPConnection::Received received = connection.read(TCPTransfer::waitSlice);
        reply += received.bytes;
        // A status byte of NUL may be padding before the real one, which is not long in coming.
        if (request.endsAtFirstByte && !withoutPadding(reply).isEmpty())
            return {.reply = reply, .end = End::quiet};
        if (request.endsAtFirstByte && !withoutFiller(received.bytes).isEmpty())
            silence = Deadline(clock, request.quiet);
        // Padding alone is not the start of a reply.
        if (!withoutPadding(received.bytes).isEmpty()) {
            if (!request.closingTag.isEmpty() && withoutPadding(reply).contains(closingTag))
                return {.reply = reply, .end = End::closingTag};
            silence = Deadline(clock, request.quiet);
        } else if (received.isOver) {
            return {.reply = reply, .end = End::peerClosed};
        } else if (silence.hasPassed()) {
            return {.reply = reply, .end = withoutPadding(reply).isEmpty() ? End::firstByteTimeout : End::quiet};
        }
        if (cap.hasPassed() || reply.size() > largestReply)
            return {.reply = reply, .end = End::capReached};
    }
}

Result notSent(const Request& request, const QString& reason) {
    return {.end = End::connectFailed,
            .error = compose("send() to {}:{} failed: {}", request.ip, request.port, reason)};
}

}

QString toString(End end) {
    static constexpr EnumName<End> names[] = {
        {End::closingTag, "closingTag"},
        {End::peerClosed, "peerClosed"},
        {End::firstByteTimeout, "firstByteTimeout"},
        {End::capReached, "capReached"},
        {End::quiet, "quiet"},
        {End::connectFailed, "connectFailed"},
        {End::busy, "busy"},
        {End::refusedFrozen, "refusedFrozen"},
        {End::refusedUnanswered, "refusedUnanswered"},
    };
    return nameIn(names, end);
}

std::optional<QString> PrinterTCPQuery::lastEnvelope(const QString& tag, const QByteArray& reply) {
    const QString text = QString::fromUtf8(withoutPadding(reply));
    const QString opening = PrinterEnvelope::openingTag(tag);
    const QString closing = PrinterEnvelope::closingTag(tag);
    const qsizetype lastClosing = text.lastIndexOf(closing);
    const qsizetype lastOpening = lastClosing < 0 ? -1 : text.lastIndexOf(opening, lastClosing);
    if (lastOpening < 0)
        return std::nullopt;
    const qsizetype start = lastOpening + opening.size();
    return text.mid(start, text.indexOf(closing, start) - start).trimmed();
}

PrinterTCPQuery::PrinterTCPQuery(Runtime runtime, TCPConnector& connector, PrinterLinkState& state, LANCoordinator& lan,
                                 TCPTraffic& traffic)
    : m_runtime(runtime), m_connector(connector), m_state(state), m_lan(lan), m_traffic(traffic) {}

PrinterTCPQuery::~PrinterTCPQuery() {
    m_closing.request_stop(); // The futures of `m_lingering` then wait for their threads.
}

Result PrinterTCPQuery::exchange(const Request& request) {
    const SteadyTime start = m_runtime.clock.steadyNow();
    Result result = guardedExchange(request);
    result.elapsed = m_runtime.clock.steadyNow() - start;

    if (!result.wasWritten()) {
        const QString message = compose("{}: {} not sent — {}", request.ip, request.note, toString(result.end));
        Logger::log(LogLevel::info, LogCategory::printerIO, module, message, {.meta = {{"reason", result.error}}});
        IOLog::note(message, ioTransportForIP(m_runtime.paths, request.ip), request.serial);
    }
    return result;
}

Result PrinterTCPQuery::guardedExchange(const Request& request) {
    const QString& ip = request.ip;
    // A peer's word is put to the printer only once it is ours: the question could hang it while it answers another.
    const auto refusal = [&](bool isOurs) -> std::optional<Result> {
        if (isOurs ? m_state.isFrozenOnceAsked(ip) : m_state.isFrozenUnasked(ip))
            return Result{.end = End::refusedFrozen, .error = TCPTransfer::frozenText(ip)};
        if (request.force == Force::no && wentUnansweredLately(ip)) {
            return Result{.end = End::refusedUnanswered,
                          .error = compose("The printer at {} did not answer its last query.", ip)};
        }
        return std::nullopt;
    };
    const auto waitForQuiet = [&](TCPTraffic::Broadcasts broadcasts) {
        Clock& clock = m_runtime.clock;
        clock.sleepFor(m_traffic.cooldownRemaining(ip, clock.now(), request.cooldown));
        clock.sleepFor(m_traffic.discoveryRemaining(clock.now(), broadcasts));
    };
    const Result busy{.end = End::busy, .error = TCPTransfer::busyText(ip)};

    if (const auto refused = refusal(false))
        return *refused;
    const auto lock = CrossProcessLock::acquire(m_runtime, TCPTransfer::lockKey(ip), request.lockWait);
    if (!lock)
        return busy;
    waitForQuiet(TCPTraffic::Broadcasts::ofAnyone);
    const LANCoordinator::Claim claim = m_lan.claim(ip, request.lockWait);
    if (!claim)
        return busy;
    // Whoever had the printer before us has begun a new cool-down, and may have found it silent. Other computers put
    // off their broadcasts while our claim is out, so their word of one delays a query once, not on both sides of it.
    waitForQuiet(TCPTraffic::Broadcasts::ofThisComputer);
    if (const auto refused = refusal(true))
        return *refused;

    m_traffic.beginQuery(ip);
    const Result result = converse(request);
    m_traffic.endQuery(ip, result.wasWritten());

    if (!withoutPadding(result.reply).isEmpty())
        m_state.clearUnanswered(ip);
    else if (result.wasWritten() && !request.closingTag.isEmpty())
        m_state.markUnanswered(ip, m_runtime.clock.now());
    return result;
}

Result PrinterTCPQuery::converse(const Request& request) {
    auto [connection, error] =
        m_connector.connect({.ip = request.ip, .port = request.port, .timeout = TCPTransfer::connectTimeout});
    if (!connection)
        return {.end = End::connectFailed, .error = error};
    ++m_openConnections;
    const auto countClosed = qScopeGuard([this] { --m_openConnections; });

    const IOLog::Party party{ioTransportForIP(m_runtime.paths, request.ip), request.serial, request.ip};
    IOLog::log(party, IOLog::Direction::out, request.payload, request.note);
    if (const Outcome written = TCPTransfer::writeAll(*connection, m_runtime.clock, request.payload, request.cap);
        !written.ok)
        return notSent(request, written.text);

    const Result result = readReply(*connection, m_runtime.clock, request);
    IOLog::log(party, IOLog::Direction::in, result.reply,
               compose("{} — {}", request.note, SystemWords::here().registry.exchangeEnd(toString(result.end))));
    if (result.reply.isEmpty() && connection->unacknowledgedBytes() > 0)
        return notSent(request, "the printer did not take the request");

    const bool isClosed = TCPTransfer::finishGracefully(*connection, m_runtime.clock, 1s);
    if (!isClosed && !request.closingTag.isEmpty() && result.end != End::closingTag)
        linger(std::move(connection), request.linger);
    return result;
}

/// A printer that is slow rather than dead will still send its reply, and hangs if that meets a closed socket.
void PrinterTCPQuery::linger(std::shared_ptr<TCPConnection> connection, Duration duration) {
    const std::scoped_lock lock(m_mutex);
    m_lingering.remove_if([](const auto& drain) { return drain.wait_for(0s) == std::future_status::ready; });
    ++m_openConnections;
    m_lingering.push_back(
        std::async(std::launch::async, [this, connection = std::move(connection), duration]() mutable {
            TCPTransfer::finishGracefully(*connection, m_runtime.clock, duration, m_closing.get_token());
            connection.reset();
            --m_openConnections;
        }));
}

bool PrinterTCPQuery::wentUnansweredLately(const QString& ip) const {
    const auto at = m_state.unansweredAt(ip);
    return at && std::chrono::abs(m_runtime.clock.now() - *at) < unansweredHoldOff;
}

PrinterTCPQuery::CommandResult PrinterTCPQuery::command(const QString& ip, const QByteArray& data, Force force,
                                                        const QString& note) {
    const bool isFramed = isTSPLText(data);
    const Result result = exchange({.ip = ip,
                                    .payload = isFramed ? enveloped(data) : data,
                                    .closingTag = isFramed ? commandTag : "",
                                    .force = force,
                                    .note = note,
                                    .firstByteWait = isFramed ? 10s : 3s});
    const auto body = isFramed ? lastEnvelope(commandTag, result.reply) : std::nullopt;
    return {result, body.value_or(lenientDecode(result.reply))};
}

std::optional<PrinterTCPQuery::Report> PrinterTCPQuery::allConfig(const QString& ip, Force force, const QString& note) {
    const QString tag = "ALLCONFIG";
    const Result result = exchange({.ip = ip,
                                    .payload = PrinterEnvelope::wrap(tag, "ALLCONFIG").toUtf8(),
                                    .closingTag = tag,
                                    .force = force,
                                    .note = note});
    const auto body = lastEnvelope(tag, result.reply);
    if (!body)
        return std::nullopt;
    const QString serial = PrinterEnvelope::echoedSerial(*body);
    return Report{*body, serial.isEmpty() ? std::nullopt : std::optional(serial)};
}

ClaimLedger::PrinterActivity PrinterTCPQuery::activity(const QString& ip) {
    using Activity = ClaimLedger::PrinterActivity;
    // Not even on a peer's word that it is frozen, which is put to the printer by discovery once the claim is ours.
    if (m_state.isFrozen(ip) || wentUnansweredLately(ip))
        return Activity::unknown;
    // Other computers put off their broadcasts while our claim is out, so only this computer's are waited for: a peer
    // that kept announcing one would otherwise hold every question off.
    Clock& clock = m_runtime.clock;
    clock.sleepFor(m_traffic.discoveryRemaining(clock.now(), TCPTraffic::Broadcasts::ofThisComputer));
    const Request request{.ip = ip,
                          .payload = statusQuestion,
                          .note = "status, while another computer holds the printer",
                          .firstByteWait = 1s,
                          .cap = 2s,
                          .quiet = 200ms,
                          .endsAtFirstByte = true};
    m_traffic.beginQuery(ip);
    const Result result = converse(request);
    m_traffic.endQuery(ip, false); // It is answered at once, and starts no cool-down.
    // One byte, a NUL from an idle printer and so not told from padding but by being alone; what follows is no part
    // of the status.
    const QByteArray bits = withoutPadding(result.reply);
    if (!bits.isEmpty())
        return (bits[0] & printingBit) != 0 ? Activity::atWork : Activity::idle;
    return withoutFiller(result.reply).isEmpty() ? Activity::unknown : Activity::idle;
}

bool PrinterTCPQuery::mayProbe(const QString& ip) const {
    return !m_state.isFrozen(ip) && CrossProcessLock::acquire(m_runtime, TCPTransfer::lockKey(ip), 0s);
}

bool PrinterTCPQuery::waitForOpenConnections(Duration maxWait) const {
    for (const Deadline end(m_runtime.clock, maxWait); openConnections() > 0; m_runtime.clock.sleepFor(50ms)) {
        if (end.hasPassed()) {
            Logger::warn(module,
                         compose("quitting with {} tcp/9100 read(s) still open after {} s — abandoned mid-reply",
                                 openConnections(), wholeSeconds(maxWait)));
            return false;
        }
    }
    return true;
}

}
