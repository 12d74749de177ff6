/*
 * Stateless helpers that clean, compare, parse and format text. The parsers return nothing unless
 * the whole text is a number.
 */
#include "core/Text.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

bool isControl(QChar character) {
    return character.category() == QChar::Other_Control;
}

}

// Strips tabs and space separators, including the no-break space, but keeps line ends, which
// QString::trimmed would remove.
QString trimmedBlanks(const QString& text) {
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    QStringView rest(text);
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && isBlank(rest.back()))
        rest.chop(1);
    return rest.toString();
}

QStringList nonEmptyLines(const QString& text) {
    // "a\r\nb" becomes a, an empty line and b, and the empty one is skipped.
    return QString(text).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts);
}

bool hasControlCharacter(const QString& text) {
    return std::ranges::any_of(text, isControl);
}

QString withoutControlCharacters(QString text) {
    text.removeIf(isControl);
    return text;
}

std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

QString orDash(const QString& text) {
    return text.isEmpty() ? noValue : text;
}

bool containsNonEmpty(const QString& text, const QString& part, Qt::CaseSensitivity sensitivity) {
    return !part.isEmpty() && text.contains(part, sensitivity);
}

bool serialsMatch(const QString& first, const QString& second) {
    // Either may be a part of the other, so "123" matches "AB123"; an empty serial matches
    // nothing.
    return containsNonEmpty(first, second) || containsNonEmpty(second, first);
}

QString lenientDecode(const QByteArray& reply) {
    const auto isPadding = [](char byte) { return byte == '\x00' || byte == '\xFE' || byte == '\xFF'; };
    // Only leading padding is dropped; a reply of nothing else gives an empty string.
    const auto start = std::ranges::find_if_not(reply, isPadding);
    return QString::fromUtf8(QByteArrayView(start, reply.end()));
}

std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // toLongLong ignores surrounding white space, so " 5" is refused here.
    if (!ok || text != text.trimmed())
        return std::nullopt;
    return number;
}

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number) || text != text.trimmed())
        return std::nullopt;
    return number;
}

QString fixedDecimals(double number, int decimals) {
    return QString::number(number, 'f', decimals);
}

QString trimmedDecimals(double number, int decimals) {
    QString text = fixedDecimals(number, decimals);
    // With two decimals 2.5 goes from "2.50" to "2.5", and 3 from "3.00" to "3". The test for a
    // point keeps the zeros of "100" when there are no decimals.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

QString hexDigits(quint64 number, int digits) {
    // 10 with four digits gives "000A"; a number that needs more digits is not cut.
    return QString::number(number, 16).toUpper().rightJustified(digits, u'0');
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString randomUUID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

}
