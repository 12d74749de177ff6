/// Code 128, code set B.
#pragma once

#include <QByteArray>
#include <QList>

namespace corvane::sample {

/// The widths in modules of the bars and spaces in turn, from the start symbol to the stop symbol.
[[nodiscard]] QList<int> code128(const QByteArray& text);

}
