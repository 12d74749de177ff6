/*
 * Splits a raster stream into pages and decodes them on demand. The constructor runs through every
 * row without storing any dots, which finds damage before anything is drawn and notes where each
 * page's rows begin and end. `draw` then decodes just one page's rows, turns them grey and feeds
 * them to the `Resampler`. Both use `Reader::takeRow`, so checking and drawing cannot disagree
 * about the coding.
 */
#include "label/RasterDocument.h"

#include "label/Placement.h"
#include "label/Resampler.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace corvane {

namespace {

constexpr char cutShort[] = "The raster is damaged: its end is missing.";
constexpr char overrun[] = "The raster is damaged: a page holds more than its header says.";

// A cursor over bytes that it does not own; they must outlive it. Reads go through `take`, which
// throws rather than pass the end.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_next(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    [[nodiscard]] bool atEnd() const { return m_next == m_end; }
    [[nodiscard]] const char* position() const { return m_next; }
    [[nodiscard]] QByteArrayView rest() const { return {m_next, m_end}; }

    const char* take(qsizetype count) {
        // Compares with what is left instead of moving the pointer first, which could carry it
        // outside the buffer.
        if (count > m_end - m_next)
            throw DocumentError{cutShort};
        m_next += count;
        return m_next - count;
    }

    /// Decodes a row into `row`, or only passes over it when that is null. Gives the number of rows that it stands for.
    int takeRow(const RasterPage& page, uchar* row) {
        // Stored as one less than the count: 0 stands for one row, 255 for 256.
        const int repeats = takeByte() + 1;
        const int unit = page.bytesPerUnit();
        const int size = page.bytesPerRow();
        for (int filled = 0; filled < size;) {
            const int code = takeByte();
            if (code == restIsWhite) {
                if (row)
                    std::memset(row + filled, page.whiteByte(), size - filled);
                break;
            }
            const bool isLiteral = code > restIsWhite;
            // Codes 0 to 127 repeat one unit, 129 to 255 precede units stored one by one. With
            // units of 3 bytes, code 2 fills 9 bytes from 3 stored ones, and code 254 takes 257 -
            // 254 = 3 units, all 9 bytes stored. The length is never 0, so the loop always moves
            // on.
            const int length = (isLiteral ? 257 - code : code + 1) * unit;
            // Keeps the writes below inside `row`, which holds just one row.
            if (length > size - filled)
                throw DocumentError{overrun};
            const int stored = isLiteral ? length : unit;
            const char* source = take(stored);
            if (row)
                repeat(source, stored, row + filled, length);
            filled += length;
        }
        return repeats;
    }

private:
    static constexpr int restIsWhite = 128;

    int takeByte() { return static_cast<uchar>(*take(1)); }

    static void repeat(const char* source, int sourceSize, uchar* target, int targetSize) {
        if (sourceSize == 1) {
            std::memset(target, *source, targetSize);
            return;
        }
        // The target is a whole number of sources long, so the last copy ends exactly at its end.
        // A literal run is copied in one go.
        for (int at = 0; at < targetSize; at += sourceSize)
            std::memcpy(target + at, source, sourceSize);
    }

    const char* m_next;
    const char* m_end;
};

}

RasterDocument::RasterDocument(QByteArray bytes, RasterFormat format) : m_bytes(std::move(bytes)) {
    Reader reader(m_bytes);
    // The length is given because the signature's last byte is a null, at which a view made from
    // the literal alone would end.
    const QByteArrayView signature =
        format == RasterFormat::pwg ? QByteArrayView("RaS2") : QByteArrayView("UNIRAST\0", 8);
    // Of a job of several documents, each raster begins with its own signature, and a URF with its own count.
    qint64 announcedPages = 0;
    // Passes over the signature without comparing it, so `format` must already suit the stream. A
    // negative count adds nothing, lest it cancel another document's.
    const auto takeSignature = [&] {
        reader.take(signature.size());
        if (format == RasterFormat::urf)
            announcedPages += std::max(qFromBigEndian<qint32>(reader.take(4)), 0);
    };
    takeSignature();

    // One page too many is enough for the job to be refused.
    while (!reader.atEnd() && m_pages.size() <= maxPages) {
        // Looked for only between pages, where a signature means that the job's next document
        // begins.
        if (reader.rest().startsWith(signature)) {
            takeSignature();
            continue;
        }
        const qsizetype headerSize = RasterPage::headerSize(format);
        const auto header = RasterPage::parse({reader.take(headerSize), headerSize}, format);
        const char* firstRow = reader.position();
        int rows = 0;
        // The header gives the height but not the length in bytes, so the page's end is found only
        // by passing over its rows. With 8 of 10 rows taken, a row repeated 4 times makes 12, and
        // the page is refused.
        while (rows < header.pixels.height())
            rows += reader.takeRow(header, nullptr);
        if (rows > header.pixels.height())
            throw DocumentError{overrun};
        // The view points into `m_bytes`, which is const and so is never reallocated under it.
        m_pages.append({header, QByteArrayView(firstRow, reader.position())});
    }
    // A writer that does not know the number beforehand announces 0 or -1.
    if (reader.atEnd() && m_pages.size() < announcedPages)
        throw DocumentError{cutShort};
}

QImage RasterDocument::draw(int index, const Placement& placement) const {
    const Page& page = m_pages.at(index);
    Resampler resampler(page.header.pixels, placement.pageDots);
    std::vector<uchar> row(page.header.bytesPerRow());
    std::vector<uchar> grey(page.header.pixels.width());
    for (Reader reader(page.rows); !reader.atEnd();) {
        // A repeated row is decoded and turned grey once, and the count is passed on. The
        // constructor has made sure that the counts add up to the page's height.
        const int repeats = reader.takeRow(page.header, row.data());
        page.header.toGrey(row.data(), grey.data());
        resampler.addRows(grey.data(), repeats);
    }
    return resampler.result();
}

}
