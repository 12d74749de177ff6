/*
 * Checks that the simulated printer turns ZPL and TSPL jobs into the right pictures and that
 * damaged jobs give errors instead of labels. The tests send bytes through `exchange` or an open
 * session, then read back labels, errors and commands. Pictures a few dots high are compared as
 * text, made by `sketch`. What outlives a session, such as an unfinished image, is tested with
 * several exchanges to one printer, whose order matters.
 */
#include "kit/Printing.h"
#include "printer-sim/SimulatedPrinter.h"

#include <gmock/gmock.h>

namespace corvane::sim {

using namespace testing;

namespace {

/// The picture as text, a row a string.
QStringList sketch(const Label& label) {
    const QImage image = label.image();
    QStringList rows(image.height());
    for (int y = 0; y < image.height(); ++y) {
        // A pixel is read as one byte of its scan line, so this holds only for images of 8 bits a
        // pixel; any value but 0 counts as white.
        for (int x = 0; x < image.width(); ++x)
            rows[y] += image.constScanLine(y)[x] == 0 ? '#' : '.';
    }
    return rows;
}

QByteArray zpl(const QByteArray& field) {
    return "^XA^PW18^LL4^FO1,1" + field + "^FS^XZ";
}

// The rows F0 00, F0 00, 0F FF in each encoding. The CRCs were worked out with another tool.
const QByteArray z64 = ":Z64:eJz7wPCBgf8/AAqDAu8=:3BB9";
// Mode 0 prints the 0 bits where ZPL prints the 1 bits, so F0 00 is sent as 0F FF. The width 2 is
// in bytes and the height 3 in rows: 6 bytes follow.
const QByteArray tspl = QByteArray("SIZE 18 dot,4 dot\r\nCLS\r\nBITMAP 1,1,2,3,0,") +
                        QByteArray::fromHex("0FFF 0FFF F000") + "\r\nPRINT 1,1\r\n";
const QByteArray tsplInLowerCase = QByteArray("size 18 dot,4 dot\r\ncls\r\nBitmap 1,1,2,3,0,") +
                                   QByteArray::fromHex("0FFF 0FFF F000") + "\r\nprint 1,1\r\n";

}

TEST(SimulatedLabels, EveryEncodingDrawsTheSamePictureEvenByteByByte) {
    // In the shortened hex `,` fills the row with zeros, `!` with ones, `:` repeats the row above
    // and `I` repeats the next digit three times: `FI0:0IF` is F000, F000, 0FFF. A format that
    // only deletes a graphic gives no label.
    const QByteArrayList jobs{
        zpl("^GFA,6,6,2,F000\nf000\n0FFF"),
        zpl("^GFA,6,6,2,F,:0!"),
        zpl("^GFA,6,6,2,FI0:0IF"),
        zpl("^GFA,6,6,2," + z64),
        zpl("^GFA,6,6,2,:B64:8ADwAA//:DA88"),
        zpl("^GFB,6,6,2," + QByteArray::fromHex("F000 F000 0FFF")),
        "~DGR:A.GRF,6,2,\nF,:0!" + zpl("^XGR:A.GRF,1,1") + "\n^XA\n^IDR:A.GRF^FS\n^XZ\n",
        zpl("^GB4,2,2^FS^FO5,3^GB12,1,1"),
        tspl,
        tsplInLowerCase,
    };
    for (const QByteArray& job : jobs) {
        SCOPED_TRACE(job.toStdString());
        SimulatedPrinter printer;
        printer.exchange(job);
        // Sending single bytes splits every command and image at every place. Each pass gives one
        // label, hence the 2 below.
        auto dripping = printer.open(Transport::usb);
        for (const char& byte : job)
            dripping->write({&byte, 1});
        dripping.reset();

        EXPECT_THAT(printer.errors(), IsEmpty());
        ASSERT_EQ(printer.labelCount(), 2);
        for (const Label& label : printer.labels()) {
            EXPECT_THAT(sketch(label), ElementsAre("..................", ".####.............", ".####.............",
                                                   ".....############."));
        }
    }
}

TEST(SimulatedLabels, ACutOrCorruptJobPrintsNothingAndIsAnError) {
    // Cutting 14 bytes from the TSPL job takes the 13 after the image and the image's last byte;
    // cutting 11 takes just the `PRINT` line. With a height of 2, the row F0 00 is left to be read
    // as commands.
    const QByteArrayList jobs{
        zpl("^GFA,6,6,2,F000F0000FFF").chopped(3),
        zpl("^GFA,6,6,2,F000F000"),
        zpl("^GFA,6,6,2,F000F0000FFF00"),
        zpl("^GFA,6,6,2," + z64.chopped(4) + "0000"),
        zpl("^GFA,8,8,2," + z64),
        zpl("^GFA,2000000000,2000000000,2,:"),
        "~DGR:A.GRF,6,2,\nF,:" + zpl("^XGR:A.GRF,1,1"),
        tspl.chopped(14),
        tspl.chopped(11),
        QByteArray(tspl).replace(",2,3,0,", ",2,2,0,"),
    };
    for (const QByteArray& job : jobs) {
        SCOPED_TRACE(job.toStdString());
        SimulatedPrinter printer;
        printer.exchange(job);
        EXPECT_EQ(printer.labelCount(), 0);
        EXPECT_THAT(printer.errors(), Not(IsEmpty()));
    }
}

TEST(SimulatedLabels, CopiesCarryTheirSizeAndOptionsAndTheBarcodeScans) {
    QByteArray job = "SIZE 50.8 mm,25.4 mm\r\nDENSITY 9\r\nSET PEEL ON\r\nCLS\r\n";
    int x = 60;
    bool isBar = true;
    for (const char modules : QByteArray("2112321122321311233311211321312331112")) { // Code 128 for 123456.
        const int width = 4 * (modules - '0');
        // The flag's old value decides and is flipped at once, so bars and spaces alternate: the
        // first 2 is a bar of 8 dots at x 60, the next 1 a space that puts the second bar at x 72.
        if (std::exchange(isBar, !isBar))
            job += "BAR " + QByteArray::number(x) + ",50," + QByteArray::number(width) + ",100\r\n";
        x += width;
    }
    SimulatedPrinter printer(Identity::highResolution());
    printer.exchange(job + "PRINT 1,2\r\n~SD20^XA^FDHello^FS^PQ3^XZ");

    const QList<Label> labels = printer.labels();
    // Two TSPL copies and three ZPL ones, so index 1 is the last of the first job and index 2 the
    // first of the second.
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[1].size, QSize(600, 300));
    EXPECT_EQ(labels[1].options["DENSITY"], "9");
    EXPECT_EQ(labels[1].options["SET PEEL"], "ON");
    EXPECT_THAT(labels[1].barcodes(), ElementsAre(Barcode{"CODE-128", "123456"}));
    EXPECT_EQ(labels[2].language, Language::zpl);
    EXPECT_EQ(labels[2].options["~SD"], "20");
    EXPECT_THAT(labels[2].texts, ElementsAre("Hello"));
}

// Image bytes are pixels whatever their values, also those that elsewhere begin or end a command.
TEST(SimulatedLabels, ImageBytesThatLookLikeCommandsArePixels) {
    const QByteArray pixels = QByteArray::fromHex("1E10 5E7E 0D0A");
    SimulatedPrinter printer;
    printer.exchange(zpl("^GFB,6,6,2," + pixels));
    // Inverted for TSPL, 1E becoming E1, so that both jobs draw one picture.
    QByteArray whiteBits = pixels;
    for (char& byte : whiteBits)
        byte = char(~byte);
    printer.exchange("SIZE 18 dot,4 dot\r\nCLS\r\nBITMAP 1,1,2,3,0," + whiteBits + "\r\nPRINT 1\r\n");
    EXPECT_THAT(printer.errors(), IsEmpty());
    ASSERT_EQ(printer.labelCount(), 2);
    for (const Label& label : printer.labels()) {
        EXPECT_THAT(sketch(label), ElementsAre("..................", "....####....#.....", "..#.####..######..",
                                               ".....##.#....#.#.."));
    }
}

TEST(SimulatedLabels, ZplReadsRecordSeparatorAndDataLinkEscapeAsItsPrefixes) {
    SimulatedPrinter printer;
    printer.exchange("^XA\x1eJUS^XZ\x10JR^XA\x1eKNevil^XZ");
    EXPECT_THAT(printer.commands(), ElementsAre("^XA", "^JUS", "^XZ", "~JR", "^XA", "^KNevil", "^XZ"));
}

// The printer reads one stream: an image whose bytes have not all come when the host lets go takes the next
// session's bytes, the parser reset that begins it included, and what follows them is read as commands.
TEST(SimulatedLabels, AnImageLongerThanItsSessionTakesTheNextOnesBytes) {
    const QByteArray reset = "\x1b!exit\r\n";
    // The 26 bytes wanted are the next session's 8 of reset and 18 of `BITMAP` header, which
    // leaves `SET PEEL ON` a command. Were the image dropped at the session's end, the second
    // header would count and its 15 bytes would swallow that command. The ZPL pair works alike,
    // with 8 + 16 = 24 and 13.
    const std::pair<QByteArray, QByteArray> pairs[] = {
        {"BITMAP 0,0,1,26,0,", "BITMAP 0,0,1,15,0,\r\nSET PEEL ON\r\n"},
        {"^XA^GFB,24,24,1,", "^XA^GFB,13,13,1,^XZ^XA^JUS^XZ"},
    };
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(second.toStdString());
        SimulatedPrinter printer;
        printer.exchange(reset + first);
        printer.exchange(reset + second);
        EXPECT_EQ(printer.count(second.startsWith('^') ? "^JUS" : "SET PEEL ON"), 1);
    }

    // A link that breaks takes the unfinished image with it.
    SimulatedPrinter printer;
    // 8 bytes of reset and 18 of header: the link breaks just before the image's first byte.
    printer.setFaults({.resetAfter = 26});
    printer.exchange(reset + "BITMAP 0,0,1,26,0,");
    printer.setFaults({});
    printer.exchange(reset + "SET PEEL ON\r\n");
    EXPECT_EQ(printer.count("SET PEEL ON"), 1);
    EXPECT_EQ(printer.state().settings.postPrint, PostPrint::peel);
}

// A field's justification is its own `^FO`'s, or else the last `^FW`'s, which the printer keeps from label to label and
// connection to connection until its power is cycled: right-justified, the field ends at its x.
TEST(SimulatedLabels, AFieldEndsAtItsXWhereTheLastFieldDefaultsJustifyItRight) {
    const QByteArray box = "^XA^PW18^LL4^FO12,1^GB4,2,2^FS^XZ";
    const QByteArray leftBox = "^XA^PW18^LL4^FO12,1,0^GB4,2,2^FS^XZ";
    SimulatedPrinter printer;
    printer.exchange(box);
    printer.exchange("^XA^FWN,1^FO400,50^FDx^FS^XZ");
    printer.exchange(box);
    printer.exchange(leftBox);
    printer.exchange("~JR");
    printer.exchange(box);
    EXPECT_THAT(printer.errors(), IsEmpty());
    const QList<Label> labels = printer.labels();
    ASSERT_EQ(labels.size(), 5);
    // The box is 4 dots wide at x 12: it covers 12 to 15 when left-justified and 8 to 11 when
    // right-justified.
    const QStringList left{"..................", "............####..", "............####..", ".................."};
    const QStringList right{"..................", "........####......", "........####......", ".................."};
    EXPECT_EQ(sketch(labels[0]), left);
    EXPECT_EQ(sketch(labels[2]), right);
    EXPECT_EQ(sketch(labels[3]), left);
    EXPECT_EQ(sketch(labels[4]), left);
}

}
