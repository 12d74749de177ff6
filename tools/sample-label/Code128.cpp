/*
 * Turns text into symbol values, adds the checksum and the stop symbol, and spells each value out
 * as widths. Symbols have six widths and the stop symbol seven, so each one starts with a bar and
 * the last width is a bar too.
 */
#include "sample-label/Code128.h"

namespace corvane::sample {

namespace {

constexpr int startB = 104;
constexpr int stop = 106;

/// Each digit is a width.
constexpr int symbols[] = {
    212222, 222122, 222221, 121223, 121322, 131222, 122213, 122312, 132212, 221213, 221312, 231212, 112232, 122132,
    122231, 113222, 123122, 123221, 223211, 221132, 221231, 213212, 223112, 312131, 311222, 321122, 321221, 312212,
    322112, 322211, 212123, 212321, 232121, 111323, 131123, 131321, 112313, 132113, 132311, 211313, 231113, 231311,
    112133, 112331, 132131, 113123, 113321, 133121, 313121, 211331, 231131, 213113, 213311, 213131, 311123, 311321,
    331121, 312113, 312311, 332111, 314111, 221411, 431111, 111224, 111422, 121124, 121421, 141122, 141221, 112214,
    112412, 122114, 122411, 142112, 142211, 241211, 221114, 413111, 241112, 134111, 111242, 121142, 121241, 114212,
    124112, 124211, 411212, 421112, 421211, 212141, 214121, 412121, 111143, 111341, 131141, 114113, 114311, 411113,
    411311, 113141, 114131, 311141, 411131, 211412, 211214, 211232, 2331112};

}

QList<int> code128(const QByteArray& text) {
    QList<int> values{startB};
    int checksum = startB;
    for (const char character : text) {
        Q_ASSERT(character >= ' ');
        // The start symbol is already in the list, so its size is the character's position,
        // counted from one. For "A" the sum is 104 + 33 * 1 = 137, and 137 % 103 gives the check
        // value 34.
        checksum += (character - ' ') * static_cast<int>(values.size());
        values << character - ' ';
    }
    values << checksum % 103 << stop;

    QList<int> widths;
    for (const int value : values) {
        for (const char digit : QByteArray::number(symbols[value]))
            widths << digit - '0';
    }
    return widths;
}

}
