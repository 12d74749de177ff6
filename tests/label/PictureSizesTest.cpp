#include "kit/Printing.h"
#include "label/IsolatedRenderer.h"
#include "label/LabelRenderer.h"

#include <QtEndian>

#include <functional>
#include <future>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace corvane::test {
namespace {

// Pictures of tens of megapixels, written here in a fraction of what a general writer takes: every row is the same.

struct Png {
    int colourType = 0; // 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
    int bitDepth = 8;
};

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    QByteArray chunk(4, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
    const QByteArray body = type + data;
    QByteArray checksum(4, Qt::Uninitialized);
    qToBigEndian<quint32>(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), body.size()), checksum.data());
    png += chunk + body + checksum;
}

QByteArray writePng(Png kind, int width, int height) {
    const int channels = kind.colourType == 2 ? 3 : kind.colourType == 4 ? 2 : kind.colourType == 6 ? 4 : 1;
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = static_cast<char>(kind.bitDepth);
    header[9] = static_cast<char>(kind.colourType);

    const qsizetype rowSize = 1 + (qint64{width} * channels * kind.bitDepth + 7) / 8;
    QByteArray row(rowSize, '\x40');
    row[0] = 0; // No filter.
    QByteArray pixels;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (int y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = y < height ? static_cast<uInt>(rowSize) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            pixels.append(out.constData(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);

    QByteArray png("\x89PNG\r\n\x1A\n");
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", pixels);
    appendChunk(png, "IEND", {});
    return png;
}

struct Jpeg {
    J_COLOR_SPACE colours = JCS_GRAYSCALE;
    bool isProgressive = false;
};

QByteArray writeJpeg(Jpeg kind, int width, int height) {
    jpeg_error_mgr errors{};
    jpeg_compress_struct encoder{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &bytes, &size);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = kind.colours == JCS_GRAYSCALE ? 1 : kind.colours == JCS_CMYK ? 4 : 3;
    encoder.in_color_space = kind.colours;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 50, TRUE);
    if (kind.isProgressive)
        jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * encoder.input_components, 0x40);
    JSAMPROW rows[] = {row.data()};
    while (encoder.next_scanline < encoder.image_height)
        jpeg_write_scanlines(&encoder, rows, 1);
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    QByteArray jpeg(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::free(bytes);
    return jpeg;
}

/// A small picture whose header claims another size, which is all that is read of a picture too large to take on.
QByteArray withJpegSize(QByteArray jpeg, int width, int height) {
    const qsizetype frame = jpeg.indexOf("\xFF\xC0"); // Baseline; the 2-byte length and precision follow.
    qToBigEndian<quint16>(static_cast<quint16>(height), jpeg.data() + frame + 5);
    qToBigEndian<quint16>(static_cast<quint16>(width), jpeg.data() + frame + 7);
    return jpeg;
}

RenderResult render(const QByteArray& picture) {
    return LabelRenderer(2).render(picture, {.media = MediaSize::fromInches(1, 1)});
}

// Up to 50 megapixels a picture prints, whatever the reader unpacks it to: one byte a pixel or eight. Each is just
// past what the reader would count as too much at its own limit, or the engine at the size that it unpacks to.
TEST(PictureSizes, WithinTheCapPrintsInEveryFormat) {
    const std::pair<const char*, std::function<QByteArray()>> pictures[] = {
        {"PNG, grey", [] { return writePng({.colourType = 0, .bitDepth = 8}, 5900, 5900); }},
        {"PNG, 16-bit grey", [] { return writePng({.colourType = 0, .bitDepth = 16}, 5900, 5900); }},
        {"PNG, 16-bit RGB", [] { return writePng({.colourType = 2, .bitDepth = 16}, 4200, 4200); }},
        {"JPEG, grey", [] { return writeJpeg({.colours = JCS_GRAYSCALE}, 5900, 5900); }},
        {"JPEG, CMYK, progressive", [] { return writeJpeg({.colours = JCS_CMYK, .isProgressive = true}, 5900, 5900); }},
    };
    // Side by side, as the engine would render them: each takes seconds with the sanitizers.
    LabelRenderer renderer(static_cast<int>(std::size(pictures)));
    std::vector<std::future<RenderResult>> results;
    for (const auto& picture : pictures) {
        results.push_back(std::async(std::launch::async, [&] {
            return renderer.render(picture.second(), {.media = MediaSize::fromInches(1, 1)});
        }));
    }
    for (std::size_t index = 0; index < std::size(pictures); ++index) {
        const char* what = pictures[index].first;
        const RenderResult result = results[index].get();
        EXPECT_EQ(result.status, RenderResult::Status::rendered) << what << ": " << result.reason.toStdString();
        EXPECT_EQ(result.pageCount, 1) << what;
    }
}

// The largest picture in the widest form that the reader unpacks, eight bytes a pixel, in a renderer held to its usual
// memory bound.
TEST(PictureSizes, TheLargestInSixteenBitColourPrintsWithinARenderersMemory) {
    IsolatedRenderer renderer;
    const RenderResult result = renderer.render(writePng({.colourType = 6, .bitDepth = 16}, 7071, 7071),
                                                {.media = MediaSize::fromInches(1, 1)});
    EXPECT_EQ(result.status, RenderResult::Status::rendered) << result.reason.toStdString();
    EXPECT_EQ(result.pageCount, 1);
}

// Past the cap, by its pixels alone, a picture is called too large and its size is given, never damaged.
TEST(PictureSizes, PastTheCapIsTooLargeNotDamaged) {
    const std::tuple<const char*, QByteArray, const char*> pictures[] = {
        {"PNG, 1-bit grey", writePng({.colourType = 0, .bitDepth = 1}, 8000, 8000),
         "The PNG picture is too large to print: 8000 x 8000 pixels"},
        {"PNG, 16-bit RGBA", writePng({.colourType = 6, .bitDepth = 16}, 7072, 7072),
         "The PNG picture is too large to print: 7072 x 7072 pixels"},
        {"JPEG, grey", withJpegSize(writeJpeg({}, 16, 16), 7100, 7100),
         "The JPEG picture is too large to print: 7100 x 7100 pixels"},
    };
    for (const auto& [what, picture, reason] : pictures) {
        const RenderResult result = render(picture);
        EXPECT_EQ(result.status, RenderResult::Status::refused) << what;
        EXPECT_THAT(result.reason, HasText(reason)) << what;
    }
}

}
}
