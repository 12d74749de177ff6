/// A TSPL command line, taken apart.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

namespace corvane::sim {

struct Line {
    /// In capitals. One word, or two where the first is SET, LIMIT, WIFI, NET, DIGNOSTIC or one of the other networks.
    QByteArray name;
    QByteArray parameters;

    [[nodiscard]] static Line parse(const QByteArray& text);

    /// A parameter without its quotes; empty when absent.
    [[nodiscard]] QByteArray text(qsizetype index) const { return m_arguments.value(index); }
    [[nodiscard]] qsizetype count() const { return m_arguments.size(); }

    /// A whole number that could be a distance on a label.
    [[nodiscard]] std::optional<int> integer(qsizetype index) const;

    /// "4", "101.6 mm" or "812 dot".
    [[nodiscard]] std::optional<double> inches(qsizetype index, int dpi) const;

    [[nodiscard]] std::optional<bool> isOn() const;

private:
    QByteArrayList m_arguments;
};

/// Splits at each `separator` that is not between double quotes, and trims the pieces.
[[nodiscard]] QByteArrayList splitOutsideQuotes(const QByteArray& text, char separator);

[[nodiscard]] QByteArray unquoted(const QByteArray& text);

}
