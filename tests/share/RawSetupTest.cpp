#include "share/RawSetup.h"

#include "kit/OwnersSetUp.h"
#include "kit/Sandbox.h"
#include "printer-sim/SimulatedPrinter.h"
#include "share/RawCommandFilter.h"

namespace corvane::test {

namespace {

using Setting = RawSetup::Setting;

/// Label programs of both languages that set up the printer otherwise in all that they may.
const QByteArray tsplProgram =
    "SIZE 4,6\r\nGAP 0,0\r\nDIRECTION 0,0\r\nREFERENCE 40,40\r\nSHIFT 0,30\r\nOFFSET 5 mm\r\n"
    "SPEED 6\r\nDENSITY 15\r\nCODEPAGE 850\r\nCLS\r\nTEXT 10,10,\"3\",0,1,1,\"x\"\r\n"
    "PRINT 1\r\n";
const QByteArray zplProgram =
    "~SD25^XA^PW400^LL200^MMC^MTD^MNN^PR2^POI^PMY^LRY^MCN^LH10,10^LS5^CI28^FO10,10^FDx^FS^XZ\r\n";

}

TEST(RawSetup, NamesWhatALabelProgramChangesInEitherLanguage) {
    using enum Setting;
    EXPECT_EQ(RawSetup::changedBy(tsplProgram),
              (QList<Setting>{speed, density, direction, reference, shift, offset, media, codePage, paper}));
    EXPECT_EQ(
        RawSetup::changedBy(zplProgram),
        (QList<Setting>{paper, zplPrintMode, zplMediaType, zplMediaTracking, zplDarkness, zplPrintRate, zplLabelHome,
                        zplLabelShift, zplOrientation, zplMirror, zplReversePrint, zplMapClear, zplCharacterSet}));
    EXPECT_EQ(RawSetup::changedBy("~JSN^XA^jmb^ltx^md3~ta12^XZ"),
              (QList<Setting>{zplDarknessAdjust, zplLabelTop, zplTearOff, zplBackfeed, zplDotsMode}));
    // Words inside text and images are no commands, and a label that only draws changes nothing.
    EXPECT_EQ(RawSetup::changedBy("CLS\r\nTEXT 1,1,\"1\",0,1,1,\"SPEED 9\"\r\nBITMAP 0,0,1,6,0,SPEED\r\nPRINT 1\r\n"),
              QList<Setting>{});
    EXPECT_EQ(RawSetup::changedBy("^XA^FO1,1^FDSPEED 9 DENSITY 3^FS^XZ"), QList<Setting>{});
}

// The printer itself judges: after the program and then what is written from the report that it gave before, it
// reports what it did before, and without them it would not.
TEST(RawSetup, PutsBackWhatTheReportShowedBefore) {
    for (const QByteArray& program : {tsplProgram, zplProgram}) {
        SCOPED_TRACE(program.toStdString());
        ASSERT_EQ(RawCommandFilter::check(program), std::nullopt);
        sim::SimulatedPrinter printer;
        printer.change(setUpAsAnOwner);
        const QByteArray before = printer.exchange("ALLCONFIG\r\n");
        const QByteArray settingsBefore = settingsReport(printer);

        sim::SimulatedPrinter unrestored;
        unrestored.change(setUpAsAnOwner);
        unrestored.exchange(program);
        EXPECT_NE(settingsReport(unrestored), settingsBefore);

        const RawSetup::Restoring restoring =
            RawSetup::restoring(RawSetup::changedBy(program), QString::fromLatin1(before), printer.identity().dpi);
        ASSERT_EQ(restoring.unknown, std::nullopt);
        printer.exchange(program + "\r\n" + restoring.commands);
        EXPECT_EQ(printer.labelCount(), 1);
        EXPECT_THAT(printer.errors(), testing::IsEmpty());
        EXPECT_EQ(settingsReport(printer), settingsBefore);
    }
}

TEST(RawSetup, NamesASettingThatTheReportDoesNotShow) {
    sim::SimulatedPrinter printer;
    const QString report = QString::fromLatin1(printer.exchange("ALLCONFIG\r\n"));
    const QString withoutSpeed = QString(report).replace("Speed:", "Pace:");
    EXPECT_EQ(RawSetup::restoring({Setting::density, Setting::speed}, withoutSpeed, 203).unknown, Setting::speed);
    EXPECT_EQ(RawSetup::restoring({Setting::media}, "Sensor Mode: GAP\r\n", 203).unknown, Setting::media);
    // A value that the printer would read as an expression is no value to put back.
    EXPECT_EQ(RawSetup::restoring({Setting::codePage}, "Code Page: 8859-1;KILL\r\n", 203).unknown, Setting::codePage);
    EXPECT_EQ(RawSetup::restoring({Setting::speed}, report, 203).commands, "SPEED 5\r\n");

    // ZPL's set-up goes back in a format that prints nothing, each command with the value as the report shows it.
    EXPECT_EQ(RawSetup::restoring(
                  {Setting::density, Setting::zplDarkness, Setting::zplPrintMode, Setting::zplLabelHome}, report, 203)
                  .commands,
              "DENSITY 7\r\n~SD15^XA^MMT^LH0,0^XZ\r\n");
    EXPECT_EQ(RawSetup::restoring({Setting::zplLabelHome}, "ZPL Label Home: 0,0^JUS\r\n", 203).unknown,
              Setting::zplLabelHome);
    // A printer that reports no ZPL set-up apart shares it with TSPL's; what has no TSPL setting cannot go back.
    QString withoutZpl;
    for (const QString& line : report.split("\r\n")) {
        if (!line.startsWith("ZPL "))
            withoutZpl += line + "\r\n";
    }
    const RawSetup::Restoring shared =
        RawSetup::restoring({Setting::zplPrintRate, Setting::zplOrientation, Setting::zplMirror}, withoutZpl, 203);
    EXPECT_EQ(shared.commands, "SPEED 5\r\nDIRECTION 0,0\r\n");
    EXPECT_EQ(RawSetup::restoring({Setting::zplBackfeed}, withoutZpl, 203).unknown, Setting::zplBackfeed);
    EXPECT_EQ(RawSetup::restoring({Setting::zplDotsMode}, withoutZpl, 203).unknown, Setting::zplDotsMode);
    // Reverse print and the map that a label keeps, which the owner has no setting for, go back to the printer's own
    // where the report shows neither; what it shows of them stands.
    EXPECT_EQ(RawSetup::restoring({Setting::zplReversePrint, Setting::zplMapClear}, withoutZpl, 203).commands,
              "^XA^LRN^MCY^XZ\r\n");
    EXPECT_EQ(RawSetup::restoring({Setting::zplReversePrint}, withoutZpl + "ZPL Reverse Print: Y\r\n", 203).commands,
              "^XA^LRY^XZ\r\n");
    EXPECT_EQ(RawSetup::restoring({Setting::zplMapClear}, withoutZpl + "ZPL Map Clear: N^JUS\r\n", 203).unknown,
              Setting::zplMapClear);
    EXPECT_EQ(RawSetup::title(Setting::zplBackfeed), "ZPL backfeed (~JS)");
}

}
