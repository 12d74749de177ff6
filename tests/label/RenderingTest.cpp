// What the renderer makes is read back by the simulated printer, which shares no code with it.

#include "core/Compose.h"
#include "kit/Printing.h"
#include "label/LabelRenderer.h"
#include "label/LabelSizeStore.h"
#include "printer-sim/SimulatedPrinter.h"
#include "sample-label/Code128.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

#include <QRandomGenerator>

#include <thread>

namespace corvane::test {
namespace {

using sample::Format;

QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_Grayscale8) {
    QImage picture(size, format);
    picture.fill(colour);
    return picture;
}

/// Every dot differs from its neighbours at random, so the slightest scaling or shift shows.
QImage noise(QSize size) {
    // One byte a pixel, which blackShare and barWidths rely on when they read the rows of a label.
    QImage picture(size, QImage::Format_Grayscale8);
    // The fixed seed gives the same dots on every run. Each is 0 or 255, so no grey is left for
    // the renderer to decide on.
    QRandomGenerator random(1);
    for (int y = 0; y < size.height(); ++y)
        std::generate_n(picture.scanLine(y), size.width(), [&] { return random.bounded(2) * 255; });
    return picture;
}

// The share of dots in the area that are exactly 0; a grey one would count as not black. The area
// must not be empty and must lie within the label, as nothing here checks it. QRect's bottom and
// right are its last row and column, hence the <= and the + 1.
double blackShare(const QImage& label, const QRect& area) {
    qsizetype count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        count += std::count(label.constScanLine(y) + area.left(), label.constScanLine(y) + area.right() + 1, 0);
    // The 1.0 makes this a floating-point division; whole numbers would give 0 for any area not
    // wholly black.
    return 1.0 * count / (area.width() * area.height());
}

// The widths of the bars that one row of the label crosses, from left to right. The row is split
// at its white dots, so black, black, white, white, black gives pieces of 2, 0 and 1 bytes, and
// the empty one is dropped: 2, 1. The widths of the gaps are not told.
QList<int> barWidths(const QImage& label, int y) {
    QList<int> widths;
    for (const QByteArray& run :
         QByteArray(reinterpret_cast<const char*>(label.constScanLine(y)), label.width()).split('\xFF')) {
        if (!run.isEmpty())
            widths << static_cast<int>(run.size());
    }
    return widths;
}

class Rendering : public testing::Test {
protected:
    // Renders with the current settings and lets a new simulated printer read the job, so no state
    // of the printer passes from one call to the next. The result stays in the fixture for tests
    // that look at its bytes or page count; the next call overwrites it. A failed expectation does
    // not stop the call.
    QList<sim::Label> print(const QByteArray& document) {
        result = renderer.render(document, settings);
        EXPECT_EQ(result.status, RenderResult::Status::rendered) << result.reason;
        sim::SimulatedPrinter printer(settings.dpi == 300 ? sim::Identity::highResolution()
                                                          : sim::Identity::ethernet());
        printer.exchange(result.job.toBytes());
        EXPECT_THAT(printer.errors(), IsEmpty());
        return printer.labels();
    }

    // Throws where there is not exactly one label, since ASSERT macros work only in functions that
    // return nothing. Without this, first() would be called on an empty list after a failed
    // rendering.
    sim::Label printOne(const QByteArray& document) {
        const auto labels = print(document);
        if (labels.size() != 1)
            throw std::runtime_error(compose("{} labels came out", labels.size()).toStdString());
        return labels.first();
    }

    LabelRenderer renderer{3};
    RenderSettings settings{.enabledSizes = LabelSizeStore::predefined()};
    RenderResult result;
};

class EveryFormat : public Rendering, public testing::WithParamInterface<Format> {};

TEST_P(EveryFormat, ScansInBothLanguagesAtBothResolutions) {
    // Each language meets both printer resolutions, once with a document of the same resolution
    // and once with one that must be scaled.
    const std::tuple<PrinterLanguage, int, int> cases[] = {{PrinterLanguage::zpl, 203, 203},
                                                           {PrinterLanguage::tspl, 300, 300},
                                                           {PrinterLanguage::tspl, 203, 300},
                                                           {PrinterLanguage::zpl, 300, 203}};
    for (const auto& [language, printerDpi, documentDpi] : cases) {
        SCOPED_TRACE(compose("{} dpi on {} dpi", documentDpi, printerDpi));
        const sample::ShippingLabel shipping{.dpi = documentDpi};
        settings.options.language = language;
        settings.dpi = printerDpi;
        const sim::Label label = printOne(shipping.as(GetParam()));
        EXPECT_EQ(label.language == sim::Language::zpl, language == PrinterLanguage::zpl);
        EXPECT_EQ(label.size, QSize(4, 6) * printerDpi);
        EXPECT_THAT(label.barcodeTexts(), ElementsAre(shipping.barcode, shipping.qrCode));
        // 2.6 inches across and 2.5 down, at either resolution. The patch is 64 dots square, so
        // 0.4 stands for about 1638 black dots of 4096, and the tolerance for some 123 of them.
        const QRect greyPatch(QPoint(260, 250) * printerDpi / 100, QSize(64, 64));
        EXPECT_NEAR(blackShare(label.image(), greyPatch), 0.4, 0.03);
    }
}

// The empty first argument leaves the test names without a prefix.
INSTANTIATE_TEST_SUITE_P(, EveryFormat, testing::ValuesIn(sample::allFormats));

TEST_F(Rendering, APageOfTheLabelsSizePrintsDotForDot) {
    using sample::Pixels, sample::RasterType;
    // They come to 456.75 x 253.75 dots, which round up to these.
    const QImage dots = noise({457, 254}); // 2.25 x 1.25 inches are no whole number of dots.
    const QList<QByteArray> documents{
        sample::writeRaster({dots}, 203, RasterType::pwg, Pixels::black1),
        sample::writeRaster({dots}, 203, RasterType::pwg, Pixels::rgb8),
        sample::writeRaster({dots}, 203, RasterType::urf, Pixels::grey8),
        sample::writeRaster({dots.transformed(QTransform().rotate(90))}, 203, RasterType::urf, Pixels::rgb8),
        sample::writePicture(dots, "png", 72),
    };
    for (qsizetype index = 0; index < documents.size(); ++index) {
        // The languages take turns, so the documents at even places go out in one and those at odd
        // places in the other.
        settings.options.language = allPrinterLanguages[index % 2];
        EXPECT_TRUE(printOne(documents[index]).image() == dots) << index;
    }

    // Some rasterisers round down.
    const QImage label = printOne(sample::writeRaster({dots.copy(0, 0, 456, 253)}, 203, RasterType::pwg)).image();
    // The label keeps its full 457 x 254 dots though the page is one short each way. Only the dots
    // that were sent are compared, not the added column and row.
    EXPECT_EQ(label.size(), dots.size());
    EXPECT_TRUE(label.copy(0, 0, 456, 253) == dots.copy(0, 0, 456, 253));
}

// The matrix stretches the picture over 288 x 432 points, which is 4 x 6 inches or 812 x 1218 dots
// at 203 dpi: one pixel for each dot.
TEST_F(Rendering, APdfThatIsOnePictureOfThePrintersDotsPrintsDotForDot) {
    const QImage dots = noise({812, 1218}); // Its rows need no padding.
    // QImage aligns rows to 4 bytes and 812 is a multiple of 4, so these are exactly 812 x 1218
    // bytes. A width of 810 would add two bytes to each row and shift every row after the first in
    // the PDF.
    const QByteArray pixels(reinterpret_cast<const char*>(dots.constBits()), dots.sizeInBytes());
    const QByteArray content = "288 0 0 432 0 0 cm BI /W 812 /H 1218 /BPC 8 /CS /G ID " + pixels + " EI";
    EXPECT_TRUE(printOne(sample::writePdf({{.content = content}})).image() == dots);
}

TEST_F(Rendering, BarsKeepTheirWidthsWhereverTheyFallBetweenDots) {
    QList<int> widths;
    QString separately;
    QString together;
    // The matrix below is 72 / 203, so one unit is one dot. Each bar starts 10.053 dots after the
    // last, so the fraction moves on by 0.053 and passes through whole dots about three times in
    // 60 bars.
    for (int index = 0; index < 60; ++index) {
        widths << index % 3 + 1;
        const QString left = QString::number(20 + index * 10.053);
        separately += compose("{} 0 {} 300 re f\n", left, widths.last());
        together += compose("{} 900 {} 300 re\n", left, widths.last());
    }
    const QByteArray content = "0.354679803 0 0 0.354679803 0 0 cm\n" + (separately + together).toLatin1() + "f";
    const QImage label = printOne(sample::writePdf({{.content = content}})).image();
    // PDF counts from the bottom and the label from the top. Row 100 therefore crosses the bars
    // filled together as one path, and row 1100 those that are filled one by one.
    EXPECT_EQ(barWidths(label, 100), widths);
    EXPECT_EQ(barWidths(label, 1100), widths);
}

/// A barcode of two-dot modules whose edges all fall in the middle of a dot, as a user's own PDF may place it. Each
/// half-covered dot must go to one of the two bars or gaps that share it, or every bar loses or gains a dot.
TEST_F(Rendering, BarsWhoseEdgesFallMidwayBetweenDotsKeepTheirWidths) {
    constexpr int dotsPerModule = 2;
    constexpr double left = 101.5; // A half inch in from the edge, in dots.
    const QRect band(0, 600, 812, 200);
    const QList<int> modules = sample::code128("R40TEST0042");
    QList<int> bars;
    QByteArray pdfBars = "0.354679803 0 0 0.354679803 0 0 cm\n";
    QImage raster = filled({812, 1218}, Qt::white);
    QImage halfGreyRaster = raster;
    double x = left;
    // The step moves x past the module and index to the next one. It also runs after the continue
    // below, so gaps take up their room without being drawn.
    for (qsizetype index = 0; index < modules.size(); x += modules[index++] * dotsPerModule) {
        const double width = modules[index] * dotsPerModule;
        if (index % 2 != 0)
            continue;
        bars << static_cast<int>(width);
        // The band's last row is 799, so its lower edge is 418 dots from the bottom of the page,
        // and 200 more reach its upper edge at 618.
        pdfBars += compose("{} {} {} {} re f\n", QString::number(x), 1218 - band.bottom() - 1, QString::number(width),
                           band.height())
                       .toLatin1();
        // A rasteriser gives a dot that a shape covers half of as a middle grey, rounded either way.
        for (QImage* picture : {&raster, &halfGreyRaster}) {
            // The two greys lie on either side of the middle. A bar of 4 dots from 101.5 has dots
            // 101 and 105 half covered and 102 to 104 black. A plain threshold at 128 would make
            // it 5 dots wide with 127 and 3 with 128.
            const int grey = picture == &raster ? 127 : 128;
            for (int y = band.top(); y <= band.bottom(); ++y) {
                uchar* line = picture->scanLine(y);
                line[int(x)] = line[int(x + width)] = grey;
                std::fill(line + int(x) + 1, line + int(x + width), 0);
            }
        }
    }
    using sample::RasterType;
    const std::pair<const char*, QByteArray> documents[] = {
        {"PDF", sample::writePdf({{.content = pdfBars}})},
        {"raster, halves darker", sample::writeRaster({raster}, 203, RasterType::pwg)},
        {"raster, halves lighter", sample::writeRaster({halfGreyRaster}, 203, RasterType::pwg)},
    };
    for (const auto& [name, document] : documents) {
        SCOPED_TRACE(name);
        const sim::Label label = printOne(document);
        EXPECT_EQ(barWidths(label.image(), band.center().y()), bars);
        EXPECT_THAT(label.barcodeTexts(), ElementsAre("R40TEST0042"));
    }
}

TEST_F(Rendering, OtherPagesAreTurnedFittedAndCentred) {
    const QByteArray black = "0 0 2000 2000 re f";
    // Each page with the area that it must blacken on a label of 812 x 1218 dots. The square fills
    // the width and leaves 203 dots above and below. The wide page is turned and leaves 203 at
    // each side. The small one is turned by its own /Rotate, turned back and enlarged. Of the
    // last, only the crop box is fitted, and its left half is black.
    const std::pair<sample::PdfPage, QRect> cases[] = {
        {{{720, 720}, black}, {0, 203, 812, 812}},
        {{{900, 300}, black}, {203, 0, 406, 1218}},
        {{{30, 90}, black, "/Rotate 90"}, {203, 0, 406, 1218}},
        {{{612, 792}, "0 0 144 432 re f", "/CropBox[0 0 288 432]"}, {0, 0, 406, 1218}},
    };
    for (const auto& [page, area] : cases) {
        const QImage label = printOne(sample::writePdf({page})).image();
        ASSERT_EQ(label.size(), QSize(812, 1218));
        EXPECT_EQ(blackShare(label, area), 1);
        // With the area known to be wholly black, an equal share over the whole label means that
        // nothing outside it is.
        EXPECT_DOUBLE_EQ(blackShare(label, label.rect()), area.width() * area.height() / (812.0 * 1218));
    }
    // This is the last page of the loop, so it must be read before anything else prints. It is the
    // size of the whole page, not of the crop box.
    EXPECT_EQ(result.firstPagePoints, QSizeF(612, 792));

    settings.media = MediaSize::fromInches(3, 5);
    const sample::ShippingLabel shipping;
    const sim::Label label = printOne(shipping.as(Format::pdf));
    EXPECT_EQ(label.size, QSize(609, 1015));
    EXPECT_THAT(label.barcodeTexts(), ElementsAre(shipping.barcode, shipping.qrCode));
}

TEST_F(Rendering, RastersOfDeepAndInkedPixels) {
    // 00FF is nearly black only with the high byte first, 255 of 65535; the other way round it
    // would be 65280, nearly white. In the last two rows FF is full ink: black comes from the
    // fourth ink alone or from the other three together.
    const struct {
        const char* bitsAndColourSpace;
        const char* black;
    } cases[] = {{"1000", "00FF"}, {"3001", "00FF00FF00FF"}, {"2006", "000000FF"}, {"2006", "FFFFFF00"}};
    for (const auto& row : cases) {
        // 203 x 203 pixels at 203 dpi. Each row is a run of 100 black pixels and then "white to the end".
        const QByteArray header =
            row.bitsAndColourSpace + QByteArray(20, '0') + "000000CB 000000CB 000000CB" + QByteArray(16, '0');
        // CA is 202 repeats of the row, so one row makes all 203, and 63 is 99 repeats of the
        // pixel, so one makes 100.
        const QByteArray urf =
            QByteArray("UNIRAST") + QByteArray::fromHex("00 00000001" + header + "CA 63" + row.black + "80");
        const QImage label = printOne(urf).image();
        EXPECT_EQ(blackShare(label, {0, 0, 100, 203}), 1) << row.black;
        EXPECT_EQ(blackShare(label, {100, 0, 103, 203}), 0) << row.black;
    }
}

TEST_F(Rendering, TransparencyIsWhite) {
    // Black at alpha 128 over white is a middle grey, which must come out as exactly 2048 of the
    // 4096 dots.
    for (const auto& [alpha, share] : {std::pair{0, 0.0}, {128, 0.5}, {255, 1.0}}) {
        const QImage picture = filled({203, 203}, QColor(0, 0, 0, alpha), QImage::Format_ARGB32);
        EXPECT_EQ(blackShare(printOne(sample::writePicture(picture, "png")).image(), {8, 8, 64, 64}), share);
    }
}

TEST_F(Rendering, OptionsAreSentOnlyWhenSet) {
    using enum PrinterLanguage;
    // The page is 1 x 0.5 inches: 203 dots wide, so 26 bytes a row, and 102 rows, 2652 bytes in
    // all. A darkness of 99 is sent as 30, while 0 counts as set and is sent. Copies of 0 and 5000
    // become 1 and 999.
    const struct {
        QueueLanguageOptions options;
        int copies;
        QByteArray start, end;
    } cases[] = {
        {{zpl}, 0, "^XA^PW203^LL102^FO0,0,0^GFA,2652,2652,26,:Z64:", "^FS^PQ1^XZ\r\n"},
        {{zpl, 7, MediaMode::blackMark, true}, 3, "~SD07^XA^MNM^MMT^PW203", "^PQ3^XZ\r\n"},
        {{zpl, 99, MediaMode::continuous, false}, 5000, "~SD30^XA^MNN^PW203", "^PQ999^XZ\r\n"},
        {{tspl}, 1, "SIZE 1,0.5\r\nCLS\r\nBITMAP 0,0,26,102,0,\xFF", "\xFF\r\nPRINT 1,1\r\n"},
        {{tspl, 0, MediaMode::gap, false},
         2,
         "SIZE 1,0.5\r\nGAP 2 mm,0 mm\r\nDENSITY 0\r\nSET TEAR OFF\r\nCLS",
         "PRINT 1,2\r\n"},
    };
    for (const auto& row : cases) {
        settings.options = row.options;
        settings.copies = row.copies;
        EXPECT_EQ(print(sample::writePdf({{{72, 36}}})).size(), std::clamp(row.copies, 1, 999));
        EXPECT_EQ(result.job.toBytes().left(row.start.size()), row.start);
        EXPECT_EQ(result.job.toBytes().right(row.end.size()), row.end);
    }
}

TEST_F(Rendering, ADocumentInThePrintersLanguageIsSentWholeForEachCopy) {
    // The document's own count multiplies with the copies: 2 labels at 5000 copies, held to 999,
    // make 1998. Where the last line has no end, the next copy must still start on a line of its
    // own, or PRINT 1 and SIZE would run together.
    const struct {
        QByteArray document;
        int copies;
        qsizetype labels;
    } cases[] = {
        {"SIZE 1,0.5\r\nCLS\r\nBAR 0,0,40,40\r\nPRINT 1\r\n", 3, 3},
        {"SIZE 1,0.5\r\nCLS\r\nBAR 0,0,40,40\r\nPRINT 1", 3, 3}, // Its last line has no end.
        {"SIZE 1,0.5\r\nCLS\r\nBAR 0,0,40,40\r\nPRINT 1,2\n", 2, 4},
        {"^XA^FO0,0^GB40,40,40^FS^XZ", 4, 4},
        {"^XA^FO0,0^GB40,40,40^FS^PQ2^XZ\r\n", 5000, 1998},
        {"^XA^FO0,0^GB40,40,40^FS^XZ", 1, 1},
    };
    for (const auto& row : cases) {
        settings.copies = row.copies;
        EXPECT_EQ(print(row.document).size(), row.labels) << row.document.constData();
        EXPECT_TRUE(result.job.toBytes().startsWith(row.document));
        if (row.copies == 1)
            EXPECT_EQ(result.job.toBytes(), row.document);
    }

    settings.copies = 999;
    // 999 copies of some 200,000 bytes are about 200 MB. This calls the renderer itself, because
    // print expects every document to be rendered.
    const RenderResult large = renderer.render("^XA^FO0,0^GB40,40,40^FS^XZ" + QByteArray(200'000, ' '), settings);
    EXPECT_EQ(large.status, RenderResult::Status::refused);
    EXPECT_THAT(large.reason, HasText("Print fewer at a time."));
}

TEST_F(Rendering, AShippingLabelIsSmallOnTheWireAndInMemory) {
    const QByteArray pdf = sample::ShippingLabel().as(Format::pdf);
    const LabelJob job = renderer.render(pdf, settings).job;
    // 812 dots need 101.5 bytes, so a row takes 102. The whole bitmap is 124,236 bytes and the job
    // must stay below 6902.
    constexpr int bitmapBytes = 102 * 1218;
    EXPECT_LT(job.size(), bitmapBytes / 18);

    const QByteArray tspl(273'600, '\xFF');
    const auto piece = LabelJob::Piece::packed(tspl);
    EXPECT_LT(piece.heldSize(), piece.size() / 20);
    EXPECT_EQ(piece.bytes(), tspl);
}

TEST_F(Rendering, PagesStayInOrderWhenManyJobsComeAtOnce) {
    const sample::ShippingLabel shipping{.barcode = "CV", .qrCode = "Q", .pages = 9, .inches = {2, 3}};
    for (const Format format : {Format::pdf, Format::pwgRaster, Format::urf}) {
        const QByteArray document = shipping.as(format);
        const auto labels = print(document);
        ASSERT_EQ(labels.size(), shipping.pages);
        for (int page = 0; page < shipping.pages; ++page)
            EXPECT_THAT(labels[page].barcodeTexts(), Contains(shipping.barcodeOn(page)));

        // The threads share the renderer and only read the settings and the result of the print
        // above. They are joined when the vector goes at the end of each round, before the
        // document goes and the next print overwrites the result.
        std::vector<std::jthread> clients;
        while (clients.size() < 6)
            clients.emplace_back(
                [&] { EXPECT_EQ(renderer.render(document, settings).job.toBytes(), result.job.toBytes()); });
    }
}

TEST_F(Rendering, ACancelledJobGivesNothingAndFreesItsTurn) {
    LabelRenderer narrow(1);
    const QByteArray longPdf = sample::writePdf(QList<sample::PdfPage>(9000));
    // The temporary thread is destroyed at the end of this statement, which asks it to stop and
    // waits for it, so the result is complete on the next line. The 9000 pages keep the rendering
    // from finishing before the request arrives.
    std::jthread([&](const std::stop_token& stop) { result = narrow.render(longPdf, settings, stop); });
    EXPECT_EQ(result.status, RenderResult::Status::cancelled);
    EXPECT_EQ(result.job.size(), 0);
    // The same renderer must still take another job after the cancelled one.
    EXPECT_EQ(narrow.render(sample::writePdf({{}}), settings).pageCount, 1);
}

}
}
