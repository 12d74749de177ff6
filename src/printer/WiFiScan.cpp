/*
 * Sends a Wi-Fi scan command to one USB printer and returns its answer together with a readable
 * account of each step. The bus is listed once, without retries, and the serial is matched against
 * that list. The command goes out in an envelope whose closing tag marks the end of the reply. The
 * account grows in one list through all steps, and each early return hands over what it holds so
 * far.
 */
#include "printer/WiFiScan.h"

#include "core/Text.h"
#include "link/PrinterCommands.h"
#include "link/PrinterEnvelope.h"
#include "printer/Diagnostics.h"
#include "printer/USBPrinters.h"

namespace corvane {

namespace {

constexpr char tag[] = "WIFI-SCAN";
constexpr qsizetype previewLength = 300;

QStringList describeBus(const QList<PrinterInfo>& printers) {
    QStringList lines{compose("USB bus: found {} Velmora device(s)", printers.size())};
    for (const PrinterInfo& printer : printers) {
        lines += compose("  SN={}  VID={}  PID={}", printer.serialNumber, hexDigits(quint64(printer.vid), 4),
                         hexDigits(quint64(printer.pid), 4));
    }
    return lines;
}

QStringList describeCommand(const QByteArray& command) {
    QString printable = QString::fromUtf8(command);
    // Makes control characters visible: a quotation mark becomes \" and each CR LF becomes
    // <CR><LF>, so the command stays on one line.
    printable.replace("\x1B", "<ESC>").replace("\"", "\\\"").replace("\r\n", "<CR><LF>");
    return {compose("▸ Command ({} bytes):", command.size()), "  Printable: " + printable,
            "  Hex: " + hexBytes(command)};
}

QStringList describeReply(const QByteArray& bytes, const QString& text) {
    // CR LF counts as one character; the text is ASCII, so the arrow cannot be in it already.
    const QString characters = QString(text).replace("\r\n", "↵");
    // The limit of 300 applies to characters of output, so the hexadecimal line covers far fewer
    // than 300 bytes. The spaces around the arrows come after the cut and do not count towards it.
    return {
        compose("─── Raw response: {} byte(s) total", bytes.size()),
        compose("    Hex: [{}]", hexBytes(bytes).left(previewLength)),
        compose("    Printable ({} chars): {}", characters.size(), characters.left(previewLength).replace("↵", " ↵ "))};
}

/// Unlike other replies this one is not only ASCII: a name that has lost its accents names no network.
QString decodeReply(const QByteArray& bytes) {
    // Bytes that are not valid UTF-8 decode to the replacement character and are dropped, as are
    // control characters. Line ends and tabs count as spaces and stay, since the reply is still to
    // be parsed.
    return QString::fromUtf8(bytes).removeIf([](QChar character) {
        return character == QChar::ReplacementCharacter ||
               (character.category() == QChar::Other_Control && !character.isSpace());
    });
}

}

WiFiScanResult scanWiFi(USBPrinterLib& usb, const QString& serial, Duration totalTimeout) {
    const QList<PrinterInfo> printers = usb.makersPrinters();
    QStringList lines = describeBus(printers);
    const std::optional<PrinterInfo> printer = bestSerialMatch(printers, serial);
    if (!printer)
        return {{}, lines << compose("❌ No USB device matches serial '{}'", serial)};

    const USBTranscript transcript(*printer);
    // The exit prefix stands before the opening tag, outside the envelope.
    const QByteArray command = escExitPrefix + PrinterEnvelope::wrap(tag, "WIFI SCAN").toUtf8();
    const QString terminator = PrinterEnvelope::closingTag(tag);
    lines << "✓ Matched: " + printer->serialNumber << describeCommand(command)
          << "Opening USB interface and sending WIFI SCAN + OUT sentinel…";
    transcript.sent(command, "WIFI SCAN (USB)");

    QStringList progress;
    // The callback fills a separate list, which joins the account after the poll, ahead of the
    // description of the reply.
    const auto poll =
        usb.sendAndPollUntilTerminator(*printer, {.command = command,
                                                  .terminator = terminator.toUtf8(),
                                                  .totalTimeout = totalTimeout,
                                                  .logCallback = [&](const QString& line) { progress += line; }});
    if (poll.error) {
        transcript.note("WIFI SCAN error: " + poll.error->text());
        return {{}, lines << "❌ USB error: " + poll.error->text()};
    }
    // A poll that ended without the closing tag is noted but not refused: the networks received
    // until then are still returned.
    transcript.noteUnfinishedPoll("WIFI SCAN", poll, terminator);
    transcript.received(poll.reply, "WIFI SCAN (USB) response");

    // This text serves only the log and the account. The reply itself is decoded again from the
    // bytes below, so that accented names survive.
    const QString text = responseToString(poll.reply).value_or(QString());
    hubDiagnostic(compose("[sendWifiScan] {}B raw=[{}] printable={}", poll.reply.size(), hexBytes(poll.reply).left(120),
                          text.left(previewLength)));
    return {decodeReply(poll.reply), lines << progress << describeReply(poll.reply, text)};
}

}
