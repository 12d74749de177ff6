#include "label/Halftone.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace corvane::Halftone {

namespace {

// Designers' blacks are rarely zero, and JPEG's whites rarely 255. Neither may be speckled.
constexpr int solidBlack = 64;
constexpr int solidWhite = 232;

constexpr int midGrey = 128;
constexpr int edgeContrast = 64;
// Within this of the cut, a dot is as good as half covered: renderers round half a dot's grey either way.
constexpr int halfDotMargin = 8;

// An ordered pattern rather than error diffusion: it repeats, so it deflates to almost nothing.
constexpr int pattern[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

/// One row of the picture with its neighbours.
class Row {
public:
    Row(const QImage& grey, int y)
        : m_lines{grey.constScanLine(std::max(y - 1, 0)), grey.constScanLine(y),
                  grey.constScanLine(std::min(y + 1, grey.height() - 1))},
          m_pattern(pattern[y % 8]),
          m_width(grey.width()) {}

    /// The eight dots from `left` on.
    [[nodiscard]] char byteAt(int left) const {
        const uchar* line = m_lines[1];
        const int count = std::min(8, m_width - left);
        if (count == 8) {
            quint64 pixels = 0;
            std::memcpy(&pixels, line + left, sizeof pixels);
            if (pixels == ~quint64{0})
                return 0; // As most of a label is.
        }
        int byte = 0;
        for (int bit = 0; bit < count; ++bit) {
            const int value = line[left + bit];
            if (value <= solidBlack || (value < solidWhite && isInked(left + bit, value)))
                byte |= 0x80 >> bit;
        }
        return static_cast<char>(byte);
    }

private:
    [[nodiscard]] bool isInked(int x, int value) const {
        const int left = std::max(x - 1, 0);
        const int right = std::min(x + 1, m_width - 1);
        uchar darkest = 255;
        uchar lightest = 0;
        for (const uchar* line : m_lines) {
            darkest = std::min({darkest, line[left], line[x], line[right]});
            lightest = std::max({lightest, line[left], line[x], line[right]});
        }
        if (lightest - darkest < edgeContrast)
            return value < m_pattern[x % 8] * 4 + 2;
        // A hairline or grey text never reaches the middle grey, and would vanish if it were cut there.
        const int threshold = darkest < midGrey && lightest >= midGrey ? midGrey : (darkest + lightest) / 2;
        if (std::abs(value - threshold) > halfDotMargin)
            return value < threshold;
        // An edge through the middle of a dot: were both edges of a bar cut alike, a bar two dots wide would print one
        // or three. So the dot goes to the shape that begins in it, to its right or below, and never to the one that
        // ends in it, and every bar and gap keeps its width wherever its edges fall.
        const int across = m_lines[1][left] - m_lines[1][right];
        const int down = m_lines[0][x] - m_lines[2][x];
        const int lean = across != 0 ? across : down;
        return lean != 0 ? lean > 0 : value < threshold;
    }

    const uchar* m_lines[3];
    const int* m_pattern;
    int m_width;
};

}

Bitmap toBitmap(const QImage& grey) {
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    const int width = grey.width();
    Bitmap bitmap{.size = grey.size()};
    bitmap.bits.resize(qsizetype{bitmap.bytesPerRow()} * grey.height());
    char* out = bitmap.bits.data();
    for (int y = 0; y < grey.height(); ++y) {
        const Row row(grey, y);
        for (int left = 0; left < width; left += 8)
            *out++ = row.byteAt(left);
    }
    return bitmap;
}

}
