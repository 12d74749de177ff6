/*
 * Checks the printer driver as CUPS uses it: the installed PPDs, queues made from them, and the
 * filter that turns raster pages into printer commands. The queue tests print through lpadmin and
 * lp to a simulated network printer, then compare the size and barcodes of the labels it made with
 * the sample. The last test runs the filter by itself, to see what it writes for broken input.
 */
#include "core/Compose.h"
#include "kit/HostTest.h"
#include "label/LabelSizeStore.h"
#include "label/PrinterResolution.h"
#include "printer-sim/LanPort.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"

namespace corvane::test {
namespace {

class Driver : public HostTest {
protected:
    static QString ppdOf(const QString& model) { return compose("/usr/share/ppd/corvane/{}-Mac-Driver.ppd", model); }

    // Each call overwrites the same file, so a command must be done with one document before the
    // next is saved.
    QString saved(const QByteArray& document) {
        const QString path = host.home() + "/document";
        writeFile(path, document);
        return path;
    }

    void addQueue(const sim::NetworkPrinter& printer) {
        // After -p, -E enables the queue and lets it accept jobs; placed before it, the option
        // would ask for encryption instead.
        ASSERT_THAT(host.run({"lpadmin", "-p", "Labels", "-E", "-v", "socket://" + printer.lan.address(), "-P",
                              ppdOf(printer.identity().model)}),
                    Succeeded());
    }
};

TEST_F(Driver, EveryModelHasAValidPpdWithItsResolutionAndTheBuiltInSizes) {
    for (const char* model : {"7731R", "7731M", "7731W", "7731HG", "9902F"}) {
        SCOPED_TRACE(model);
        EXPECT_THAT(host.run({"cupstestppd", ppdOf(model)}), Succeeded());
        const QString ppd = QString::fromLatin1(readFile(ppdOf(model)));
        EXPECT_THAT(ppd, HasText("*cupsFilter: \"application/vnd.cups-raster 0 velmora\"\n"));
        EXPECT_THAT(ppd, HasText(compose("*DefaultResolution: {}dpi", PrinterResolution::dpi(model))));
        // The line break counts only lines that begin with the keyword. With the loop below, an
        // equal count rules out sizes beyond the built-in ones.
        EXPECT_EQ(ppd.count("\n*PageSize "), LabelSizeStore::predefined().size());
        for (const LabelSize& size : LabelSizeStore::predefined()) {
            // PPD sizes are in points, 72 to the inch: 4 x 6 inches gives 288 x 432.
            const QSize points = size.dots(72);
            EXPECT_THAT(ppd, HasText(compose("*PageSize {}/{} in: \"<</PageSize[{} {}]", size.id,
                                             size.dimsText().chopped(1), points.width(), points.height())));
        }
    }
}

TEST_F(Driver, AQueuePrintsEachPageAndCopyAsALabelThatScans) {
    const sim::NetworkPrinter printer("10.77.0.2");
    addQueue(printer);
    const sample::ShippingLabel shipping{.pages = 2};
    ASSERT_THAT(
        host.run({"lp", "-d", "Labels", "-n", "2", "-o", "collate=true", saved(shipping.as(sample::Format::pdf))}),
        Succeeded());
    // Two pages in two copies make four labels. Waiting for at least four lets the exact count
    // below catch a surplus.
    ASSERT_TRUE(eventually([&] { return host.run({"lpstat", "-o"}).output.isEmpty() && printer.labelCount() >= 4; }));

    const auto labels = printer.labels();
    ASSERT_EQ(labels.size(), 4);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(labels[index].size, QSize(812, 1218));
        // Collated copies come out as pages 0, 1, 0, 1, hence the remainder.
        EXPECT_THAT(labels[index].barcodeTexts(),
                    ElementsAre(shipping.barcodeOn(index % 2), shipping.qrCodeOn(index % 2)));
    }
    EXPECT_THAT(printer.errors(), IsEmpty());
}

TEST_F(Driver, AQueuePrintsAChosenSizeAtHighResolution) {
    const sim::NetworkPrinter printer("10.77.0.2", sim::Identity::highResolution());
    addQueue(printer);
    const sample::ShippingLabel shipping{.inches = {3, 2}, .dpi = 300};
    ASSERT_THAT(host.run({"lp", "-d", "Labels", "-o", "PageSize=3x2", saved(shipping.as(sample::Format::pdf))}),
                Succeeded());
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    // 3 x 2 inches at 300 dpi.
    EXPECT_EQ(printer.labels().first().size, QSize(900, 600));
    EXPECT_THAT(printer.labels().first().barcodeTexts(), ElementsAre(shipping.barcode, shipping.qrCode));
}

TEST_F(Driver, TheFilterSendsAWholeJobOrNothing) {
    const QImage page = sample::ShippingLabel{.inches = {2, 1}}.picture();
    const QByteArray raster = sample::writeRaster({page, page}, 203, sample::RasterType::cups);
    const auto filter = [&](const QByteArray& input) {
        // CUPS's order of filter arguments: job, user, title, copies, options, file. The 3 copies
        // become the second number of each page's PRINT.
        return host.run({"velmora", "1", "user", "title", "3", "", saved(input)});
    };
    EXPECT_EQ(filter(raster).output.count("PRINT 1,3\r\n"), 2);

    const QByteArray colour = sample::writeRaster({page}, 203, sample::RasterType::cups, sample::Pixels::rgb8);
    // The cut raster still has its first page whole, so the filter must read to the end before it
    // writes any bitmap.
    for (const QByteArray& input : {raster.chopped(100), colour, QByteArray()}) {
        const ProcessResult result = filter(input);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_THAT(result.output, HasText("ERROR: "));
        EXPECT_THAT(result.output, Not(HasText("BITMAP")));
    }
}

}
}
