#include "label/DocumentParts.h"

#include "label/DocumentKind.h"

#include <QtEndian>

#include <optional>

namespace corvane::DocumentParts {

namespace {

using Offset = qsizetype;

bool isBlank(char byte) {
    return byte == ' ' || byte == '\r' || byte == '\n' || byte == '\t' || byte == '\f' || byte == '\0';
}

/// Where the next document begins, if one does at `end`, past the blanks.
std::optional<Offset> nextAt(QByteArrayView body, Offset end) {
    while (end < body.size() && isBlank(body[end]))
        ++end;
    if (end < body.size() && signedKind(body.sliced(end)))
        return end;
    return std::nullopt;
}

/// A PDF may be updated in place, each update with an end mark of its own: only one that another document follows
/// ends it.
std::optional<Offset> afterPdf(QByteArrayView body) {
    static constexpr QByteArrayView endMark = "%%EOF";
    for (Offset mark = body.indexOf(endMark); mark >= 0; mark = body.indexOf(endMark, mark + 1)) {
        if (const auto next = nextAt(body, mark + endMark.size()))
            return next;
    }
    return std::nullopt;
}

/// Chunk by chunk, to the end chunk.
std::optional<Offset> afterPng(QByteArrayView body) {
    constexpr Offset signature = 8;
    constexpr Offset framing = 12; // Length, type and checksum.
    for (Offset at = signature; body.size() - at >= framing;) {
        const Offset length = qFromBigEndian<quint32>(body.data() + at);
        if (length > body.size() - at - framing)
            return std::nullopt;
        const bool isEnd = body.sliced(at + 4, 4) == "IEND";
        at += framing + length;
        if (isEnd)
            return nextAt(body, at);
    }
    return std::nullopt;
}

/// Segment by segment; the coded data after each start of scan runs to the next marker that is not a byte of it.
std::optional<Offset> afterJpeg(QByteArrayView body) {
    const auto byteAt = [&](Offset at) { return static_cast<uchar>(body[at]); };
    const auto isStandAlone = [](uchar marker) { return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01; };
    for (Offset at = 2; at + 1 < body.size();) {
        if (byteAt(at) != 0xFF)
            return std::nullopt;
        const uchar marker = byteAt(at + 1);
        if (marker == 0xFF) { // Fill.
            ++at;
            continue;
        }
        if (marker == 0xD9) // The end of the picture.
            return nextAt(body, at + 2);
        if (isStandAlone(marker)) {
            at += 2;
            continue;
        }
        if (at + 3 >= body.size())
            return std::nullopt;
        at += 2 + ((Offset(byteAt(at + 2)) << 8) | byteAt(at + 3));
        if (marker != 0xDA)
            continue;
        while (at + 1 < body.size() && !(byteAt(at) == 0xFF && byteAt(at + 1) != 0 && !isStandAlone(byteAt(at + 1))))
            ++at;
    }
    return std::nullopt;
}

/// Where the document that begins the body ends and the next begins, if another follows. A raster runs on through the
/// next raster's signature, which its reader takes between pages.
std::optional<Offset> nextDocument(QByteArrayView body) {
    switch (signedKind(body).value_or(DocumentKind::unknown)) {
    case DocumentKind::pdf: return afterPdf(body);
    case DocumentKind::png: return afterPng(body);
    case DocumentKind::jpeg: return afterJpeg(body);
    default: return std::nullopt;
    }
}

}

QList<QByteArrayView> split(QByteArrayView body) {
    QList<QByteArrayView> parts;
    for (auto next = nextDocument(body); next; next = nextDocument(body)) {
        parts.append(body.first(*next));
        body = body.sliced(*next);
    }
    parts.append(body);
    return parts;
}

}
