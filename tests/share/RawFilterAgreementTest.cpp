#include "filter-sweep/Agreement.h"
#include "share/RawCommandFilter.h"

namespace corvane::test {

namespace {

// The filter and the simulated printer read the bytes each in its own way. Whatever the filter lets go, alone or cut
// into jobs one after the other, the printer only prints; and label programs as label software sends them print. A
// longer sweep is the benchmark's `corvane-filter-sweep`.
TEST(RawFilterAgreement, ThePrinterDoesNothingButPrintWithWhatTheFilterLetsGo) {
    for (const quint32 seed : {1U, 2U, 3U}) {
        const sweep::Tally tally = sweep::sweep(seed, 1500);
        SCOPED_TRACE(seed);
        // A label's own set-up is put back as the relay puts it back after the job: left behind, it disagrees too.
        EXPECT_EQ(tally.disagreements, 0) << tally.beyondSetUp.value(0).jobs.toStdString() << "\n  → "
                                          << tally.beyondSetUp.value(0).effects.toStdString();
        EXPECT_EQ(tally.onlyLabelSetUp, 0)
            << tally.setUp.value(0).jobs.toStdString() << "\n  → " << tally.setUp.value(0).effects.toStdString();
        EXPECT_EQ(tally.labelsRefused, 0) << tally.refusedLabels.value(0).left(300).toStdString();
        EXPECT_GT(tally.labelPrograms, 100);
        // Neither side may be trivial: the streams must hold both what passes and what does not.
        EXPECT_GT(tally.passed, tally.streams / 20);
        EXPECT_LT(tally.passed, tally.streams * 9 / 10);
    }
}

// The check itself sees what the printer does with what the filter refuses, in every part of the printer.
TEST(RawFilterAgreement, SeesEveryKindOfEffect) {
    const std::pair<QByteArray, QString> cases[] = {
        {"SET PEEL ON\r\n", "changed a setting: Print Out: CUT → PEEL"},
        {"^XA^JUF^XZ", "changed a setting: ZPL Print Mode: C → T"},
        {"^XA^JUS^XZ", "changed a setting that the report does not show"},
        {"^XA^KNDock^XZ", "changed a setting: "},
        {"NET DHCP\r\n", "changed the Ethernet set-up"},
        {"WIFI SETDHCP OFF\r\n", "changed the Wi-Fi set-up; replied"},
        {"WLAN SSID \"Warehouse\"\r\n", "changed the Wi-Fi set-up"},
        {"BT NAME \"Dock\"\r\n", "changed the Bluetooth set-up"},
        {"SELFTEST\r\n", "ran a tool"},
        {"FILES\r\n", "ran a tool"},
        {"\x1b!R", "restarted"},
        {"~JR", "restarted"},
        {"~DGR:EVIL.GRF,2,1,FFFF\r\n", "stored or deleted a file"},
        {"DOWNLOAD \"A.BAS\"\r\nSELFTEST\r\nEOP\r\n", "stored or deleted a file"},
        {"KILL F,\"*\"\r\n", "stored or deleted a file"},
        {"RUN \"KEEP.BAS\"\r\n", ""}, // The primed program only clears the label.
        {"SIZE 2,1\r\nCLS\r\nPRINT 1\r\n", ""},
        // A label's own set-up, which the filter lets go, is put back after it as the relay puts it back.
        {"SPEED 4\r\nDIRECTION 0,1\r\n", ""},
        {"GAP 2 mm,0 mm\r\nBLINE 0.2,0.05\r\n", ""}, // The gap goes back by its dots, as the report shows it.
        {"~SD30^XA^MMP^PR2^LH9,9^FO1,1^FDx^FS^XZ", ""},
        {"LED1=1\r\n", "lit a light"},
        {"OUT \"x\"\r\n", "replied x%0D%0A"},
        {"~!T", "replied"},
        {"~HS", "replied"},
        {"BITMAP 0,0,1,4,0,ab", "waits for the rest of an image"},
        {"^XA^GFB,1,1,1,\x01SELFTEST\r\n^XZ", "ran a tool"},
        // Outside a label, ^GF is text up to the next command, and what its count would cover is read as commands.
        {"^GFB,3,3,1,~JR", "restarted"},
    };
    for (const auto& [data, effect] : cases) {
        SCOPED_TRACE(data.toStdString());
        const QString effects = sweep::effectsOf({data});
        EXPECT_TRUE(effect.isEmpty() ? effects.isEmpty() : effects.contains(effect)) << effects.toStdString();
        if (!data.startsWith("RUN"))
            EXPECT_EQ(RawCommandFilter::check(data).has_value(), !effect.isEmpty());
    }
}

}

}
