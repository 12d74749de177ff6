/*
 * Turns a command frame from support into bytes, picks the printer, gets the user's leave and
 * sends. `handle` runs these stages in order, and an early one ends the request by giving nothing
 * or false. `isAllowed` also serves a caller that sends by another path. The coroutines take their
 * arguments by value, because the caller may be gone before the user or the printer answers. What
 * is logged here goes up to support with the rest of the log, so commands and replies are masked
 * before they are written.
 */
#include "support/RemotePrinterCommandHandler.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Secrets.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"
#include "support/CommandBytes.h"
#include "support/RemoteBus.h"
#include "support/RemoteConsent.h"

namespace corvane {

namespace {

using Command = RemotePrinterCommandHandler::Command;
using enum LogLevel;

constexpr char module[] = "RemotePrinterCmd";
// Bounds only the wait for the reply to a text command; the call for binary data in `runSend` is
// given no limit.
constexpr Duration replyTimeout = 8s;

void log(LogLevel level, const QString& requestId, const QString& message, const LogMeta& meta = {}) {
    Logger::log(level, LogCategory::printerCmd, module, compose("[{}] {}", requestId, message), {.meta = meta});
}

/// Masked here, since the log cannot tell a secret once it is hexadecimal.
void logBytes(const QString& requestId, const QString& heading, const QString& facts, const QByteArray& bytes) {
    const QByteArray masked = Secrets::maskBytes(bytes);
    log(info, requestId, compose("{}  {}  text: \"{}\"", heading, facts, CommandBytes::escapedTextForLogging(masked)),
        {{"form", "text"}});
    log(info, requestId, compose("{}  hex: {}", heading, CommandBytes::fullHex(masked)), {{"form", "hex"}});
}

// Gives nothing, after a warning, when the payload can't be read as its format says. Format names
// are matched exactly, so "HEX" counts as unknown. An empty text is valid and gives zero bytes.
std::optional<QByteArray> decode(const QString& requestId, const QString& format, const QString& data) {
    const auto orWarn = [&](std::optional<QByteArray> bytes, const QString& warning) {
        if (!bytes)
            log(warn, requestId, warning);
        return bytes;
    };
    // `toUtf8` would put a substitute for half a surrogate pair, and the printer would get bytes
    // that were not asked for; hence the check first. Sizes logged later count bytes, not
    // characters: "é" becomes C3 A9 and counts as 2.
    if (format == u"text") {
        return orWarn(data.isValidUtf16() ? std::optional(data.toUtf8()) : std::nullopt,
                      "Couldn't UTF-8 encode text payload.");
    }
    if (format == u"hex")
        return orWarn(CommandBytes::decodeHex(data), "Couldn't parse hex payload.");
    if (format == u"base64")
        return orWarn(CommandBytes::decodeBase64(data), "Couldn't parse base64 payload.");
    return orWarn(std::nullopt, compose("Unknown format {} — ignored.", format));
}

QString question(const Command& command, const InstalledPrinter& target) {
    return compose("A support agent has asked to send this command/data to your printer.\n\n"
                   "Target: {} — {} [{}]\n"
                   "Format: {}   |   Bytes: {}\n"
                   "Command / Data : {}\n\n"
                   "Only allow this if you are actively on a phone call, text messaging or live chat with Velmora "
                   "Support.",
                   target.displayName, target.serialNumber, target.connectionType, command.format, command.bytes.size(),
                   CommandBytes::textPreview(command.bytes));
}

// Redacts before anything else, so the empty test and the byte count concern the masked reply; the
// count may differ from what the printer sent.
void logReply(const QString& requestId, const Outcome& reply) {
    const QString masked = Secrets::redactReport(reply.text);
    if (!reply.ok)
        log(error, requestId, "RESPONSE FAILED  " + (masked.isEmpty() ? "no detail" : masked));
    else if (const QByteArray body = masked.toUtf8(); body.isEmpty())
        log(info, requestId, "RESPONSE OK  (no body)");
    else
        logBytes(requestId, "RESPONSE OK", compose("bytes={}", body.size()), body);
}

}

QCoro::Task<> RemotePrinterCommandHandler::handle(QJsonObject payload, std::optional<InstalledPrinter> target) const {
    if (!payload.value("data").isString()) {
        Logger::log(warn, LogCategory::printerCmd, module, "Missing 'data' field — ignored.");
        co_return;
    }
    const QString requestId = payload.value("requestId").toString("—");
    const QString format = payload.value("format").toString("text");
    const auto bytes = decode(requestId, format, payload.value("data").toString());
    if (!bytes)
        co_return;
    logBytes(requestId, "REQUEST", compose("bytes={} format={}", bytes->size(), format), *bytes);

    const Command command{requestId, format, *bytes};
    if (!target)
        target = choosePrinter(requestId, payload.value("targetSerial").toString());
    if (target && co_await isAllowed(command, *target))
        co_await runSend(*target, command);
}

std::optional<InstalledPrinter> RemotePrinterCommandHandler::choosePrinter(const QString& requestId,
                                                                           const QString& serial) const {
    const bool isUnasked = m_consent.autoApproveCommands();
    const QList<InstalledPrinter> printers = m_services.installer.state.installedPrinters();
    if (printers.isEmpty()) {
        log(warn, requestId,
            compose("No installed printers — cannot route {}command.", isUnasked ? "auto-approved " : ""));
        return std::nullopt;
    }
    if (serial.isEmpty())
        return printers.first();
    if (const auto named = std::ranges::find(printers, serial, &InstalledPrinter::serialNumber);
        named != printers.end())
        return *named;

    // Another printer may only stand in when the user sees which one it is.
    log(warn, requestId,
        compose("Dashboard requested serial {}, but it isn't in this {}'s installed-printer list. {}", serial,
                SystemWords::here().computer, isUnasked ? "Nothing was sent." : "Falling back to local picker."));
    return isUnasked ? std::nullopt : std::optional(printers.first());
}

QCoro::Task<bool> RemotePrinterCommandHandler::isAllowed(Command command, InstalledPrinter target) const {
    if (m_consent.autoApproveCommands()) {
        log(info, command.requestId, "Auto-approved (trust mode on this session).");
        co_return true;
    }
    const ConsentAnswer answer =
        co_await m_consent.ask({ConsentRequest::Kind::printerCommand, question(command, target)});
    // Any answer but a refusal lets this command go; the one for the future also spares later
    // commands the question.
    if (answer == ConsentAnswer::refused) {
        log(info, command.requestId, "User CANCELED the remote command.");
        co_return false;
    }
    if (answer == ConsentAnswer::approvedFromNowOn) {
        m_consent.setAutoApproveCommands(true);
        log(info, command.requestId, "User enabled auto-approve for this session.");
    }
    co_return true;
}

QCoro::Task<> RemotePrinterCommandHandler::runSend(InstalledPrinter target, Command command) const {
    log(info, command.requestId,
        compose("Sending {} bytes to {} (serial={}, connection={})…", command.bytes.size(), target.displayName,
                target.serialNumber, target.connectionType));
    const std::stop_token session = m_consent.session();
    PrinterManager& manager = m_services.printerManager;
    // Bytes that read as text take the path with a reply time-out, others go out raw. A QCoro task
    // runs at once, so the send has begun before `co_await`. The end of the session can't recall
    // it, and only keeps the reply out of the log and off the bus.
    const std::optional<QString> text = CommandBytes::asText(command.bytes);
    auto sending = text ? manager.sendCommandRawTransportAware(target, *text, replyTimeout)
                        : manager.sendRawTransportAware(target, command.bytes);
    const Outcome reply = co_await sending;
    if (session.stop_requested()) // The log may be going to another agent by now.
        co_return;

    logReply(command.requestId, reply);
    // Also emitted after a failed send, with `ok` false. `command` is empty when the bytes were
    // not text.
    emit m_services.remoteBus.commandSendCompleted({.requestId = command.requestId,
                                                    .serial = target.serialNumber,
                                                    .command = text.value_or(QString()),
                                                    .response = reply.text,
                                                    .ok = reply.ok});
}

}
