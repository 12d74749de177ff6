/// Text and number helpers for what printers, tools and files say. All are pure and ignore the user's locale.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

/// Without leading and trailing spaces and tabs. Unlike `QString::trimmed`, line ends stay.
[[nodiscard]] QString trimmedBlanks(const QString& text);

/// The lines of a text, whether they end in LF, CR LF or CR. Empty lines are dropped.
[[nodiscard]] QStringList nonEmptyLines(const QString& text);

[[nodiscard]] bool hasControlCharacter(const QString& text);
[[nodiscard]] QString withoutControlCharacters(QString text);

/// None for an empty text.
[[nodiscard]] std::optional<QString> unlessEmpty(const QString& text);

/// The dash that stands for a value that is not known.
inline constexpr char noValue[] = "—";

/// The text, or `noValue` in place of an empty one.
[[nodiscard]] QString orDash(const QString& text);

/// Whether `part` occurs in `text`. An empty part occurs nowhere.
[[nodiscard]] bool containsNonEmpty(const QString& text, const QString& part,
                                    Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

/// Whether two serial numbers name one printer: they are equal or one contains the other, since some interfaces
/// report the serial with a prefix. An empty serial matches nothing.
[[nodiscard]] bool serialsMatch(const QString& first, const QString& second);

/// A printer's reply as text: leading 0x00, 0xFE and 0xFF padding is dropped, invalid UTF-8 becomes U+FFFD.
[[nodiscard]] QString lenientDecode(const QByteArray& reply);

/// The whole text as a decimal integer, with an optional sign and no blanks.
[[nodiscard]] std::optional<qint64> parseInteger(const QString& text);

/// The whole text as a finite decimal number, with a point and no blanks.
[[nodiscard]] std::optional<double> parseNumber(const QString& text);

/// With exactly `decimals` digits after the point.
[[nodiscard]] QString fixedDecimals(double number, int decimals);

/// With at most `decimals` digits after the point: "4", "1.5", "2.25".
[[nodiscard]] QString trimmedDecimals(double number, int decimals);

/// Upper-case hexadecimal, padded with zeros to `digits`.
[[nodiscard]] QString hexDigits(quint64 number, int digits);

/// "1B 21 3F"
[[nodiscard]] QString hexBytes(const QByteArray& bytes);

/// A random UUID in its usual upper-case form of 36 characters.
[[nodiscard]] QString randomUUID();

}
