/// What a job draws, kept in the form in which it arrived until someone wants the picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace corvane::sim {

/// The longest side of a label or a mark, in dots.
inline constexpr int mostDots = 32000;

struct Mark {
    enum class Encoding {
        solid,
        whiteBits, // Binary, in which a set bit is a dot left white.
        blackBits, // Binary, in which a set bit is a black dot.
        hex,       // With or without ZPL's repeat counts.
        base64,    // ":B64:…:crc"
        deflated,  // ":Z64:…:crc"
    };
    enum class Ink { burn, replace, invert, erase };

    QRect area; // Unless solid, a whole number of bytes wide.
    Encoding encoding = Encoding::solid;
    Ink ink = Ink::burn;
    QByteArray data;
};

/// The rows of a bitmap, or nothing unless its data is sound and fills its area exactly.
[[nodiscard]] std::optional<QByteArray> decodeRows(const Mark& mark);

/// Adds the four sides of a box.
void addFrame(std::vector<Mark>& marks, const QRect& box, int thickness, Mark::Ink ink);

[[nodiscard]] QImage draw(const std::vector<Mark>& marks, QSize size);

}
