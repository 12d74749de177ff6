/*
 * Turns a command or raw bytes into one exchange with a printer and puts the result into words for
 * the user. The USB methods follow one course: build the payload, record it, exchange it through
 * links.usb, then record the reply or the error. The TCP methods do the same through links.query
 * for commands and links.tcp for raw data. describe() words the replies to USB commands, except
 * for the envelope and status exchanges, which read theirs in their own way. Nothing is kept
 * between calls, and the hold on a printer during a firmware upload is not looked at here:
 * PrinterManager asks about it beforehand.
 */
#include "printer/CommandSender.h"

#include "core/Secrets.h"
#include "core/Text.h"
#include "link/LookupSnapshot.h"
#include "link/PrinterCommands.h"
#include "printer/Diagnostics.h"
#include "printer/USBPrinters.h"

namespace corvane {

namespace {

// Used by the console, and by overUSB() when the style carries no timeout.
constexpr Duration defaultReplyTimeout = 2s;
constexpr char commandSent[] = "Command sent.";

// Not bits: the first of these values that occurs anywhere in the reply is the status.
constexpr std::pair<char, const char*> statusTexts[] = {
    {0x01, "Print Head Opened"}, {0x02, "Paper Jam"}, {0x04, "Out of Paper"}, {0x00, "On"}, {0x20, "Printing"},
};

// The line end is added without looking for one, so a command that already ends in CR LF goes out
// with two.
QByteArray asLine(const QString& command) {
    return command.toUtf8() + "\r\n";
}

// With a timeout of 500 ms the note reads "sendCommandTo (USB, t=500ms)"; without one,
// "sendCommandTo (USB)".
QString outNote(const CommandStyle& style, const char* road) {
    return style.timeout ? compose("{} ({}, t={}ms)", style.name, road, wholeMilliseconds(*style.timeout))
                         : compose("{} ({})", style.name, road);
}

QString describe(const QByteArray& reply, CommandStyle::Reply kind) {
    const std::optional<QString> text = responseToString(reply);
    if (kind == CommandStyle::Reply::text)
        return text.value_or(compose("Received {} bytes: {}", reply.size(), hexBytes(reply)));
    // Text of nothing but white space counts as no text here: a lone CR LF falls through and is
    // reported as 2 non-text bytes in hexadecimal.
    if (text && !text->trimmed().isEmpty())
        return *text;
    if (reply.isEmpty())
        return "Command sent. (This command prints its output — it returns no text.)";
    return compose("Command sent. (Printer returned {} non-text byte(s): {})", reply.size(), hexBytes(reply));
}

}

QString CommandStyle::tag(bool withFigure) const {
    if (!timeout)
        return compose("[{}]", name);
    return withFigure ? compose("[{} timeout={}]", name, wholeMilliseconds(*timeout)) : compose("[{} timeout]", name);
}

// Of the style only the name, the reply kind and, for the log note, the timeout matter here. The
// exit prefix is for USB, and the timeout is not handed to the query.
Outcome CommandSender::overTCP(const QString& serial, const QString& ip, const QString& command,
                               const CommandStyle& style) const {
    const IOLog::Party printer{ioTransportForIP(paths, ip), serial, ip};
    IOLog::log(printer, IOLog::Direction::out, asLine(command), outNote(style, "TCP"));
    const auto result = links.query.command(ip, asLine(command), PrinterTCPQuery::Force::yes, "GUI command (TCP)");
    // Failure means that the command never went out. Once it was written, a missing reply is still
    // a success, with empty text that PrinterManager::send() replaces by a sentence.
    if (!result.wasWritten())
        return Outcome::failure("Error: " + result.error);
    if (style.reply == CommandStyle::Reply::notRead)
        return Outcome::success(result.text.isEmpty() ? commandSent : result.text);
    IOLog::log(printer, IOLog::Direction::in, result.text.toUtf8(), style.name + " (TCP) response");
    return Outcome::success(result.text);
}

Outcome CommandSender::overUSB(const PrinterInfo& printer, const QString& command, const CommandStyle& style) const {
    const USBTranscript transcript(printer);
    // The prefix has to come before the command, and the raw style leaves it out so that the
    // user's text arrives with nothing but the line end added.
    const QByteArray payload = (style.sendsExitPrefix ? escExitPrefix : "") + asLine(command);
    transcript.sent(payload, outNote(style, "USB"));

    const bool readsReply = style.reply != CommandStyle::Reply::notRead;
    const USBResult result = readsReply
                                 ? links.usb.sendnreceive(printer, payload, style.timeout.value_or(defaultReplyTimeout))
                                 : links.usb.sendonly(printer, payload);
    if (result.error) {
        // The heading names a timeout when the caller chose one for a plain text command:
        // "sendCommandTo timeout error", but "sendCommandRawTo error" for the raw style.
        const bool namesTimeout = style.timeout && style.reply == CommandStyle::Reply::text;
        return transcript.failed(style.name + (namesTimeout ? " timeout error" : " error"), *result.error);
    }
    if (!readsReply)
        return Outcome::success(commandSent);
    transcript.received(result.reply, style.name + " (USB) response");
    return Outcome::success(describe(result.reply, style.reply));
}

// Runs without a USBTranscript, so its only traces are the diagnostic lines, in which the command
// is scrubbed first.
Outcome CommandSender::fromConsole(const PrinterInfo& printer, const QString& command) const {
    hubDiagnostic("Sending USB command: " + Secrets::scrub(command.trimmed()));
    const USBResult result = links.usb.sendnreceive(printer, escExitPrefix + asLine(command), defaultReplyTimeout);
    if (result.error) {
        hubDiagnostic("Send command error: " + result.error->text());
        return Outcome::failure("Error: " + result.error->text());
    }
    // Only the diagnostic is cut, to 200 characters; the console gets the whole reply from
    // describe().
    if (const auto text = responseToString(result.reply))
        hubDiagnostic(compose("Response ({} bytes): {}...", result.reply.size(), text->left(200)));
    return Outcome::success(describe(result.reply, CommandStyle::Reply::text));
}

// The command is trimmed before the line end is added, so exactly one CR LF follows it. The poll
// may end without the terminator; that is noted in the transcript and does not make the call fail.
Outcome CommandSender::untilTerminator(const PrinterInfo& printer, const QString& command, const QString& terminator,
                                       Duration totalTimeout) const {
    const USBTranscript transcript(printer);
    const QByteArray payload = escExitPrefix + asLine(command.trimmed());
    transcript.sent(payload,
                    compose("envelope send (USB, term='{}', t={}ms)", terminator, wholeMilliseconds(totalTimeout)));
    const auto poll = links.usb.sendAndPollUntilTerminator(
        printer, {.command = payload, .terminator = terminator.toUtf8(), .totalTimeout = totalTimeout});
    if (poll.error)
        return transcript.failed("envelope send error", *poll.error);
    transcript.received(poll.reply, compose("envelope response (USB, term='{}')", terminator));
    transcript.noteUnfinishedPoll("envelope", poll, terminator);
    // A reply that cannot be read as text becomes a success with an empty string, not hexadecimal,
    // because the caller looks for its tags in it.
    return Outcome::success(responseToString(poll.reply).value_or(QString()));
}

Outcome CommandSender::rawOverTCP(const QString& serial, const QString& ip, const QByteArray& data) const {
    const IOLog::Party printer{ioTransportForIP(paths, ip), serial, ip};
    IOLog::log(printer, IOLog::Direction::out, data, "sendRawDataTo (TCP)");
    // The link is told to expect a restart only if the restart command is the very last thing in
    // the data; one in the middle does not count.
    const auto result = links.tcp.send(ip, data, {.printerRestarts = data.endsWith(restartCommand())});
    if (!result.isDelivered()) {
        IOLog::note("sendRawDataTo error: " + result.error, printer.transport, serial);
        return Outcome::failure("Error: " + result.error);
    }
    const QString reply = lenientDecode(result.reply);
    return Outcome::success(reply.isEmpty() ? commandSent : reply);
}

// The reply is not read, so success means that the write went through, not that the printer acted
// on the data.
Outcome CommandSender::rawOverUSB(const PrinterInfo& printer, const QByteArray& data) const {
    const USBTranscript transcript(printer);
    transcript.sent(data, "sendRawDataTo (USB)");
    if (const USBResult result = links.usb.sendonly(printer, data); result.error)
        return transcript.failed("sendRawDataTo error", *result.error);
    return Outcome::success(commandSent);
}

QString CommandSender::status(const PrinterInfo& printer) const {
    const USBTranscript transcript(printer);
    // The query stands between two exit prefixes, one ahead of it and one after its line end.
    const QByteArray query = QByteArray(escExitPrefix) + "\x1B!?\r\n" + escExitPrefix;
    transcript.sent(query, "status query (ESC !?)");
    hubDiagnostic("Sending status query...");
    const USBResult result = links.usb.sendnreceive(printer, query, 1s);
    if (result.error) {
        hubDiagnostic("Status query error: " + result.error->text());
        return "Off";
    }
    transcript.received(result.reply, "status query response");
    hubDiagnostic(compose("Status response: {} bytes, hex: {}", result.reply.size(), hexBytes(result.reply)));
    // The order of the table decides, not the order of the bytes: a reply of 0x00 0x02 gives
    // "Paper Jam", because 0x02 is looked for before 0x00.
    for (const auto& [value, text] : statusTexts) {
        if (result.reply.contains(value))
            return text;
    }
    // An empty reply, or one with none of the listed values, reads the same as a printer that
    // cannot be asked.
    return "Off";
}

}
