/*
 * Wraps a command so that the printer prints an opening tag, its serial, the command's output and
 * a closing tag, then takes the reply apart again. The same tag must go into wrapping and reading,
 * or nothing is found. A reply counts as good only when both tags are there in order and the
 * echoed serial matches the expected one.
 */
#include "link/PrinterEnvelope.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "platform/SystemWords.h"

namespace corvane::PrinterEnvelope {

QString openingTag(const QString& tag) {
    return compose("<{}>", tag);
}

QString closingTag(const QString& tag) {
    return compose("</{}>", tag);
}

QString wrap(const QString& tag, const QString& command) {
    return compose("OUT \"{}\"\r\n"
                   "OUT \"SERIAL = \";GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\n"
                   "{}\r\n"
                   "OUT \"{}\"\r\n",
                   openingTag(tag), command.trimmed(), closingTag(tag));
}

QString echoedSerial(const QString& body) {
    const QString label = "SERIAL =";
    // The first labelled line wins, and the serial is printed ahead of the command's output, so
    // later output with the same label does not replace it.
    for (const QString& line : nonEmptyLines(body)) {
        if (const qsizetype at = line.indexOf(label); at >= 0)
            return line.sliced(at + label.size()).trimmed();
    }
    return {};
}

ExtractResult extract(const QString& tag, const QString& reply, const QString& expectedSerial) {
    // A U+00FF inside a tag would keep the search from finding it.
    const QString text = QString(reply).remove(QChar(0xFF));
    const qsizetype opening = text.indexOf(openingTag(tag));
    const qsizetype start = opening + openingTag(tag).size();
    // Searching from behind the opening tag skips an earlier closing one: for tag A,
    // "</A><A>x</A>" yields "x".
    const qsizetype end = opening < 0 ? -1 : text.indexOf(closingTag(tag), start);
    if (end < 0)
        return {};

    const QString body = text.sliced(start, end - start).trimmed();
    const QString serial = echoedSerial(body);
    const bool isExpected = serialsMatch(serial, expectedSerial.trimmed());
    return {isExpected ? ExtractResult::Kind::ok : ExtractResult::Kind::serialMismatch, body, serial};
}

SendResult resultOf(const QString& tag, const Outcome& transport, const QString& expectedSerial) {
    if (!transport.ok)
        return {.error = "USB transmit failed: " + transport.text.trimmed(), .raw = transport.text};

    const auto [kind, body, serial] = extract(tag, transport.text, expectedSerial);
    SendResult result{
        .ok = kind == ExtractResult::Kind::ok, .body = body, .returnedSerial = serial, .raw = transport.text};
    if (kind == ExtractResult::Kind::serialMismatch) {
        result.error = compose("Response came from a different printer (got serial '{}', expected '{}') — aborting.",
                               serial, expectedSerial);
    } else if (kind == ExtractResult::Kind::malformed) {
        result.error = SystemWords::here().unmarkedAnswer(openingTag(tag), closingTag(tag));
    }
    return result;
}

bool openedButNotClosed(const SendResult& result, const QString& tag) {
    // Looks at the raw reply, since a malformed result has an empty body.
    return !result.ok && result.raw.contains(openingTag(tag)) && !result.raw.contains(closingTag(tag));
}

}
