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
const QByteArray zplProgram = "~SD25^XA^PW400^LL200^MMC^MTD^MNN^PR2^POI^PMY^LH10,10^LS5^CI28^FO10,10^FDx^FS^XZ\r\n";

}

TEST(RawSetup, NamesWhatALabelProgramChangesInEitherLanguage) {
    using enum Setting;
    EXPECT_EQ(RawSetup::changedBy(tsplProgram),
              (QList<Setting>{speed, density, direction, reference, shift, offset, media, codePage, paper}));
    EXPECT_EQ(RawSetup::changedBy(zplProgram),
              (QList<Setting>{speed, density, direction, reference, shift, media, postPrint, ribbon, codePage, paper}));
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
}

}
