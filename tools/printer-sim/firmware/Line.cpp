/*
 * Takes a command line apart and reads its parameters as numbers, lengths or switches. parse()
 * cuts the name off the front and splits the rest at the commas outside quotes; integer() and
 * inches() then read a piece by its index. An absent piece reads as empty text, which is no
 * number, so they answer nullopt.
 */
#include "printer-sim/firmware/Line.h"

#include "printer-sim/firmware/Marks.h"

#include <cmath>

namespace corvane::sim {

namespace {

// Cuts the first word off `text`. An "=" or a quote that ends it stays behind: OUT"A" gives OUT
// and leaves "A" in its quotes.
QByteArray takeWord(QByteArray& text) {
    qsizetype size = 0;
    while (size < text.size() && !QByteArrayView(" =\"").contains(text.at(size)))
        ++size;
    const QByteArray word = text.left(size).toUpper();
    text = text.mid(size).trimmed();
    return word;
}

}

Line Line::parse(const QByteArray& text) {
    static const QByteArrayList families{"SET", "LIMIT",     "WIFI",     "NET", "DIGNOSTIC",
                                         "BT",  "BLUETOOTH", "ETHERNET", "WLAN"};
    Line line;
    line.parameters = text;
    line.name = takeWord(line.parameters);
    // "SET PEEL ON" is named SET PEEL, with ON as its parameter. SET alone becomes "SET " with a
    // space at its end.
    if (families.contains(line.name))
        line.name += ' ' + takeWord(line.parameters);
    // Quotes come off only after the split, as they shield the commas: 10,"a,b" is two arguments.
    for (const QByteArray& argument : splitOutsideQuotes(line.parameters, ','))
        line.m_arguments.append(unquoted(argument));
    return line;
}

std::optional<int> Line::integer(qsizetype index) const {
    bool isNumber = false;
    const int value = text(index).toInt(&isNumber);
    return isNumber && value >= -mostDots && value <= mostDots ? std::optional(value) : std::nullopt;
}

std::optional<double> Line::inches(qsizetype index, int dpi) const {
    QByteArray number = text(index).toLower();
    double unitsPerInch = 1;
    if (number.endsWith("mm")) {
        number.chop(2);
        unitsPerInch = 25.4;
    } else if (number.endsWith("dot")) {
        number.chop(3);
        unitsPerInch = dpi;
    }
    bool isNumber = false;
    const double value = number.trimmed().toDouble(&isNumber) / unitsPerInch;
    // The limit is in dots, so in inches it shrinks as the dpi grows. A NaN fails the comparison
    // and is refused too.
    return isNumber && std::abs(value) * dpi <= mostDots ? std::optional(value) : std::nullopt;
}

std::optional<bool> Line::isOn() const {
    const QByteArray word = parameters.toUpper();
    if (word == "ON" || word == "1")
        return true;
    return word == "OFF" || word == "0" ? std::optional(false) : std::nullopt;
}

QByteArrayList splitOutsideQuotes(const QByteArray& text, char separator) {
    QByteArrayList pieces;
    qsizetype start = 0;
    bool isQuoted = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        // The quote stays in the piece. One that is never closed shields every separator after it.
        isQuoted ^= text[index] == '"';
        if (text[index] == separator && !isQuoted) {
            pieces.append(text.mid(start, index - start).trimmed());
            start = index + 1;
        }
    }
    // Empty text has no pieces, so count() is 0, but "1," has two, the second empty.
    if (!text.isEmpty())
        pieces.append(text.mid(start).trimmed());
    return pieces;
}

QByteArray unquoted(const QByteArray& text) {
    // Without the size test, a lone quote would count as both ends.
    return text.size() >= 2 && text.startsWith('"') && text.endsWith('"') ? text.mid(1, text.size() - 2) : text;
}

}
