#include "filter-sweep/Agreement.h"
#include "share/RawCommandFilter.h"

namespace corvane::test {

namespace {

// The filter and the simulated printer read the bytes each in its own way. Whatever the filter lets go, alone or as two
// jobs one after the other, the printer only prints: a longer sweep is the benchmark's `corvane-filter-sweep`.
TEST(RawFilterAgreement, ThePrinterDoesNothingButPrintWithWhatTheFilterLetsGo) {
    for (const quint32 seed : {1U, 2U, 3U}) {
        const sweep::Tally tally = sweep::sweep(seed, 1500);
        SCOPED_TRACE(seed);
        EXPECT_EQ(tally.disagreements.size(), 0)
            << tally.disagreements.value(0).toStdString() << "\n  → " << tally.effects.value(0).toStdString();
        // Neither side may be trivial: the streams must hold both what passes and what does not.
        EXPECT_GT(tally.passed, tally.streams / 20);
        EXPECT_LT(tally.passed, tally.streams * 9 / 10);
    }
}

// The check itself sees what the printer does with what the filter refuses.
TEST(RawFilterAgreement, SeesEveryKindOfEffect) {
    const std::pair<QByteArray, QString> cases[] = {
        {"SIZE 2,1\r\nCLS\r\nPRINT 1\r\n", ""},
        {"SET PEEL ON\r\n", "changed a setting"},
        {"NET DHCP\r\n", "changed the Ethernet set-up"},
        {"WIFI SETDHCP OFF\r\n", "changed the Wi-Fi set-up; replied"},
        {"SELFTEST\r\n", "ran a tool"},
        {"\x1b!R", "restarted"},
        {"~DGR:EVIL.GRF,2,1,FFFF\r\n", "stored or deleted a file"},
        {"^XA^JUS^XZ", "obeyed %5EJUS"},
        {"^XA^GFB,1,1,1,\x01SELFTEST\r\n^XZ", "ran a tool"},
        {"OUT \"x\"\r\n", "replied x%0D%0A"},
    };
    for (const auto& [data, effect] : cases) {
        const QString effects = sweep::effectsOf({data});
        EXPECT_TRUE(effect.isEmpty() ? effects.isEmpty() : effects.startsWith(effect)) << effects.toStdString();
        EXPECT_EQ(RawCommandFilter::check(data).has_value(), !effect.isEmpty()) << data.toStdString();
    }
}

}

}
