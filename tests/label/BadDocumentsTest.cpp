/*
 * Feeds the renderer documents that are empty, cut, damaged, encrypted or absurdly large, and
 * expects each to be refused with a telling reason and no job. Most start as a good sample label
 * in which a few bytes are then changed, so that one fault at a time decides the outcome. The
 * first test checks how the kind of a document is told from its bytes.
 */
#include "kit/Printing.h"
#include "label/LabelRenderer.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

#include <QtEndian>

#include <zlib.h>

namespace corvane::test {
namespace {

using namespace Qt::StringLiterals;
using sample::Format;

void expectRefused(const QByteArray& document, const char* why) {
    const RenderResult result = LabelRenderer(2).render(document, {.media = MediaSize::fromInches(1, 1)});
    EXPECT_EQ(result.status, RenderResult::Status::refused) << why << ": " << document.size() << " bytes";
    EXPECT_THAT(result.reason, HasText(why));
    // Pages that rendered well before the bad one must not be left in the job either.
    EXPECT_EQ(result.job.size(), 0);
}

QByteArray withNumber(QByteArray bytes, qsizetype offset, quint32 number) {
    // Big-endian, as PNG and both raster formats store their numbers. Four bytes from `offset`
    // must lie within `bytes`, which is a copy, so the caller's sample stays whole.
    qToBigEndian(number, bytes.data() + offset);
    return bytes;
}

QByteArray smallLabel(Format format, int pages = 1) {
    return sample::ShippingLabel{.barcode = "CV", .pages = pages, .inches = {2, 3}}.as(format);
}

TEST(DocumentKind, IsToldByTheBytes) {
    using enum DocumentKind;
    // The literal after `\x10` is split because the escape would otherwise take in the C that
    // follows. `_ba` keeps the leading zero bytes, at which a plain literal would end.
    const std::pair<QByteArray, DocumentKind> cases[] = {
        {"^XA^FDHello^FS^XZ", zpl},
        {"\xEF\xBB\xBF\r\n^xa^fo0,0^xz", zpl},
        {"\x10"
         "CT~~CD,~CC^~CT~\n^XA~TA000^XZ",
         zpl},
        {"~JC", zpl},
        {"^XA^FD%PDF-1.4^FS^XZ", zpl},
        {"SIZE 4,6\r\nCLS\r\nTEXT 0,0,\"3\",0,1,1,\"^XA^XZ\"\r\nPRINT 1\r\n", tspl},
        {"\0\0\r\nSELFTEST\r\n"_ba, tspl},
        {"\x1B!R", tspl},
        {"rem mine\nsize 100 mm,150 mm\ncls\nprint 1\n", tspl},
        {"HTTP/1.1 200 OK\r\n\r\n%PDF-1.7", pdf},
        {"SET the table for four", unknown},
        {"PRINTING is fun", unknown},
        {"%!PS-Adobe-3.0", unknown},
        {"", unknown},
    };
    // Compared as names, so a failure shows the kind in words.
    for (const auto& [document, kind] : cases)
        EXPECT_EQ(toString(detectDocumentKind(document)), toString(kind)) << document.toStdString();

    const QByteArray raw = "SIZE 4,6\r\nPRINT 1\r\n";
    // A document in the printer's own language passes through byte for byte.
    EXPECT_EQ(LabelRenderer().render(raw, {.copies = 1}).job.toBytes(), raw);
}

TEST(BadDocuments, EmptyOrUnknown) {
    expectRefused("", "empty");
    expectRefused("Dear printer,", "unknown");
    expectRefused("RaS2", "no pages");
    expectRefused(sample::writePdf({}), "");
}

TEST(BadDocuments, CutShortAnywhere) {
    for (const Format format : sample::allFormats) {
        const QByteArray whole = smallLabel(format, 3);
        // Of 1000 bytes these keep 10, 500, 900 and 980: from little more than a signature to all
        // but the end.
        for (const qsizetype size : {qsizetype{10}, whole.size() / 2, whole.size() * 9 / 10, whole.size() - 20})
            expectRefused(whole.first(size), "damaged");
    }
    expectRefused(smallLabel(Format::pwgRaster) + QByteArray(100, 0), "end is missing");
    // Byte 8 holds the page count in URF: it now claims two pages where one follows.
    expectRefused(withNumber(smallLabel(Format::urf), 8, 2), "end is missing");
}

TEST(BadDocuments, DamagedInTheMiddle) {
    QByteArray pdf = smallLabel(Format::pdf, 3);
    // As many bytes go in as come out, so the offsets in the PDF stay right and only the last
    // page's stream is damaged.
    expectRefused(pdf.replace(pdf.lastIndexOf("endstream") - 300, 200, QByteArray(200, '\xFF')), "Page 3");
    expectRefused(sample::writePdf({{}, {.content = "/Barcode Do"}}), "Page 2");
    expectRefused(sample::writePdf({{}, {}}).replace("/Count 2", "/Count 3"), "page 3 is missing");

    for (const Format format : {Format::png, Format::jpeg}) {
        QByteArray picture = smallLabel(format);
        // Takes out the middle third: of 900 bytes, 300 to 599 go while the start and the end
        // stay.
        expectRefused(picture.remove(picture.size() / 3, picture.size() / 3), "damaged");
    }
    const QByteArray raster = smallLabel(Format::pwgRaster);
    // The 4 skips the sync word. Offset 392 of the page header is the bytes per line, and seven
    // cannot hold a row two inches wide; 400 is the colour space.
    expectRefused(withNumber(raster, 4 + 392, 7), "contradicts");
    expectRefused(withNumber(raster, 4 + 400, 48), "not supported");
    // The file header takes 12 bytes, and the width stands 12 bytes into the page header. The rows
    // still hold the full label, more than the 100 pixels now claimed.
    expectRefused(withNumber(smallLabel(Format::urf), 12 + 12, 100), "more than its header says");
}

TEST(BadDocuments, Encrypted) {
    // 64 hex digits make the 32 bytes that `/O` and `/U` hold.
    const QByteArray key = '<' + QByteArray(64, 'A') + '>';
    expectRefused(
        sample::writePdf({{}}, "/ID[<01><01>]/Encrypt<</Filter/Standard/V 1/R 2/P -4/O" + key + "/U" + key + ">>"),
        "encrypted");
}

TEST(BadDocuments, AbsurdDimensions) {
    expectRefused(sample::writePdf({{}, {.points = {1e9, 1e9}}}), "Page 2 claims impossible dimensions");
    // One page above the limit.
    expectRefused(sample::writePdf(QList<sample::PdfPage>(10'001)), "more than 10000 pages");

    const QByteArray urf = smallLabel(Format::urf);
    // Offsets within the page header: 12 is the width, 16 the height and 20 the resolution.
    for (const auto& [offset, number] : {std::pair{12, ~0U}, {12, 0U}, {16, 1U << 20}, {20, 0U}, {20, 1U}, {20, ~0U}})
        expectRefused(withNumber(urf, 12 + offset, number), "impossible dimensions");

    const QByteArray png = withNumber(withNumber(smallLabel(Format::png), 16, 30'000), 20, 30'000);
    // Width and height stand at bytes 16 and 20. The chunk's checksum covers its type and 13 bytes
    // of data, 17 from byte 12 on, and follows at 29. It is renewed so that the size is what gets
    // refused, not a damaged header.
    const auto checksum = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    expectRefused(withNumber(png, 29, static_cast<quint32>(checksum)),
                  "PNG picture is too large to print: 30000 x 30000");
}

}
}
