#include "label/DocumentParts.h"

#include "label/DocumentKind.h"

#include <QRegularExpression>
#include <QtEndian>

#include <optional>

namespace corvane::DocumentParts {

namespace {

using Offset = qsizetype;

/// As each raster of a job of several begins.
constexpr QByteArrayView rasterSignatures[] = {QByteArrayView("RaS2"), QByteArrayView("UNIRAST\0", 8)};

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

/// Whether the end mark at `mark` is the PDF's own: it follows the offset of the PDF's last cross-reference, which
/// that offset reaches from the PDF's start. A PDF held inside another's stream (an attachment, or a comment in a
/// page's drawing) has marks too, whose offsets count from its own start.
bool endsPdf(QByteArrayView body, Offset mark) {
    static constexpr QByteArrayView keyword = "startxref";
    Offset at = mark;
    while (at > 0 && isBlank(body[at - 1]))
        --at;
    const Offset digitsEnd = at;
    while (at > 0 && body[at - 1] >= '0' && body[at - 1] <= '9')
        --at;
    bool isNumber = false;
    const Offset table = body.sliced(at, digitsEnd - at).toLongLong(&isNumber);
    while (at > 0 && isBlank(body[at - 1]))
        --at;
    if (!isNumber || at < keyword.size() || body.sliced(at - keyword.size(), keyword.size()) != keyword || table >= at)
        return false;
    // A table, or a stream of one, which is an object: digits, blanks, digits, blanks, "obj".
    const QByteArrayView there = body.sliced(table, std::min<Offset>(at - table, 32));
    if (there.startsWith("xref"))
        return true;
    static const QRegularExpression object(R"(^\d+[ \r\n\t\f\0]+\d+[ \r\n\t\f\0]+obj)");
    return object.match(QString::fromLatin1(there)).hasMatch();
}

/// A PDF may be updated in place, each update with an end mark of its own: only its own that another document follows
/// ends it.
std::optional<Offset> afterPdf(QByteArrayView body) {
    static constexpr QByteArrayView endMark = "%%EOF";
    for (Offset mark = body.indexOf(endMark); mark >= 0; mark = body.indexOf(endMark, mark + 1)) {
        if (const auto next = nextAt(body, mark + endMark.size()); next && endsPdf(body, mark))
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

bool lacksDocuments(QByteArrayView body, int documents) {
    if (documents <= 1 || isPrinterLanguage(detectDocumentKind(body)))
        return false;
    qsizetype most = 0;
    for (const QByteArrayView part : split(body)) {
        ++most;
        const auto kind = signedKind(part);
        if (kind == DocumentKind::pwgRaster || kind == DocumentKind::urf) {
            const QByteArrayView signature =
                kind == DocumentKind::pwgRaster ? rasterSignatures[0] : rasterSignatures[1];
            for (qsizetype at = part.indexOf(signature, 1); at >= 0; at = part.indexOf(signature, at + 1))
                ++most;
        }
    }
    return most < documents;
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
