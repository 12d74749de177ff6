#include "printer-sim/SimulatedPrinter.h"
#include "share/RawCommandFilter.h"

#include <QRandomGenerator>

#include <gmock/gmock.h>

namespace corvane::test {

namespace {

using Kind = RawCommandFilter::Refusal::Kind;
using namespace std::chrono_literals;

// Another computer's data on a printer whose longest label is 6 inches, at 203 dots an inch: five labels at once.
const RawCommandFilter::Caps five{.printed = 5, .paper = RawCommandFilter::Caps::Paper{6, 203}};
// Continuous paper, so that the printer moves no gap between labels beyond what the data asks for.
constexpr double gapInches = 0;

/// A printer of 4 x 6 inch labels at its slowest speed, so that what it does takes as long as it can.
sim::SimulatedPrinter& primed(sim::SimulatedPrinter& printer) {
    printer.change([](sim::PrinterState& state) {
        state.settings.paperInches = {4, 6};
        state.settings.gapInches = gapInches;
        state.settings.speed = 2;
    });
    return printer;
}

/// What the printer does with the data: the paper that it moves, and how long it is at work.
struct Work {
    double inches = 0;
    std::chrono::milliseconds time{};
};

Work workOf(const QByteArray& data) {
    sim::SimulatedPrinter printer;
    primed(printer).exchange(data);
    EXPECT_THAT(printer.errors(), testing::IsEmpty()) << data.left(80).toStdString();
    return {printer.paperMovedInches(), printer.workTime()};
}

/// What five labels of the longest size, with the gap of label stock, a cut and a beep each, are at most.
bool isWithinFiveLabels(const Work& work) {
    const auto most = std::chrono::duration<double>(RawCommandFilter::workSeconds(5, 6));
    return work.inches <= 5 * (6 + RawCommandFilter::ordinaryGapInches) + 1e-6 && work.time <= most + 5ms;
}

QString kindOf(const QByteArray& data) {
    const auto refusal = RawCommandFilter::check(data, five);
    if (!refusal)
        return "";
    return QString(refusal->kind == Kind::paper  ? "paper "
                   : refusal->kind == Kind::time ? "time "
                                                 : "other ") +
           refusal->name;
}

}

// Six labels are too many to print at once, and so is the paper that fewer labels, or none, move: each label or form
// feed or going home by the longest label's length, or its own where longer, and a feed by the length that it asks for.
// Time counts too: a cut or a sound holds the printer as a label does. Each job past the bound is refused whole, by the
// command that passes it; the printer, given it, would have done more than five labels' work.
TEST(RawFilterPaper, CountsThePaperThatAJobMovesAndTheTimeThatItTakes) {
    const QByteArray label = "CLS\r\nTEXT 10,10,\"3\",0,1,1,\"x\"\r\nPRINT 1\r\n";
    const QByteArray zpl = "^XA^FO10,10^FDx^FS^XZ";
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("FORMFEED\r\n").repeated(30'000), "paper FORMFEED"},
        {QByteArray("FEED 9999\r\n").repeated(27'000), "paper FEED"},
        {QByteArray("BACKFEED 9999\r\n").repeated(23'000), "paper BACKFEED"},
        {QByteArray("HOME\r\n").repeated(30'000), "paper HOME"},
        {label.repeated(5) + QByteArray("FORMFEED\r\n").repeated(30'000), "paper FORMFEED"},
        {"SIZE 4,100\r\n" + label.repeated(5), "paper PRINT"},
        {"SIZE 101.6 mm,2540 mm\r\n" + label, "paper PRINT"},
        {QByteArray("^XA^LL32000^FO10,10^FDx^FS^XZ").repeated(5), "paper ^XZ"},
        {"^XA^LL1300^FO10,10^FDx^FS^PQ5^XZ", "paper ^XZ"},
        {QByteArray("CUT\r\n").repeated(60'000), "time CUT"},
        {QByteArray("SOUND 9,4095\r\n").repeated(23'000), "time SOUND"},
        {label.repeated(5) + QByteArray("BEEP\r\n").repeated(25), "time BEEP"},
        // A job that sets the printer slower holds it longer for each label, down to the slowest that it goes.
        {"SPEED 1\r\n" + label.repeated(4), "time PRINT"},
        {"SPEED 0\r\n" + label.repeated(4), "time PRINT"},
        {"SPEED 1\r\n" + label.repeated(3), ""},
        {"^XA^PR1^FO10,10^FDx^FS^XZ" + zpl.repeated(3), "time ^XZ"},
        {"^XA^PR1^FO10,10^FDx^FS^XZ" + zpl.repeated(2), ""},
        {"FEED 1e9\r\n", "other FEED"},
        // The printer moves the gap that the data sets after each label and form feed, back where it is negative.
        {"GAP 30,0\r\n" + label.repeated(5), "paper PRINT"},
        {"GAP 2,0\r\n" + QByteArray("FORMFEED\r\n").repeated(5), "paper FORMFEED"},
        {"SIZE 4,1\r\nGAP -762 mm,0\r\n" + label.repeated(2), "paper PRINT"},
        // Within the bound: five labels of the longest size, each cut, a short feed, or a form feed in place of one.
        {label.repeated(5), ""},
        {"SIZE 4,6\r\nGAP 0.12,0\r\n" + label.repeated(5), ""},
        {(label + "CUT\r\nBEEP\r\n").repeated(5), ""},
        {"SIZE 4,2\r\n" + label.repeated(4) + "FORMFEED\r\n", ""},
        {label.repeated(4) + "FEED 100\r\nBACKFEED 100\r\nSOUND 5,500\r\n", ""},
        {zpl.repeated(5), ""},
        {"^XA^LL406^FO10,10^FDx^FS^PQ3^XZ" + zpl.repeated(2), ""},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data.left(60).toPercentEncoding(" ,^~\"").toStdString());
        EXPECT_EQ(kindOf(data), expected);
        // A job that need not share the printer is not held to the bound.
        if (expected.startsWith("paper") || expected.startsWith("time"))
            EXPECT_FALSE(RawCommandFilter::check(data));
        // What is refused is more than five labels' work at the printer; what goes is within it.
        if (data.size() < 100'000 && !expected.startsWith("other"))
            EXPECT_EQ(isWithinFiveLabels(workOf(data)), expected.isEmpty());
    }
    EXPECT_EQ(RawCommandFilter::message({.kind = Kind::paper, .name = "FORMFEED"}, five),
              "Refused: the data moves more paper by “FORMFEED” than 5 labels of this printer's longest size, 30 "
              "inches, the most that another computer may print at once on this printer, so that the labels of the "
              "computer that shares it do not wait behind them. Send fewer labels at a time.");
    EXPECT_EQ(RawCommandFilter::message({.kind = Kind::time, .name = "CUT"}, five),
              "Refused: the data keeps the printer at work longer by “CUT” than 5 labels of this printer's longest "
              "size take, about 19 seconds, the most that another computer may print at once on this printer, so "
              "that the labels of the computer that shares it do not wait behind them. Send fewer labels at a time.");
}

// Generated jobs of labels, feeds, cuts and sounds in both languages: whatever the filter lets go, the printer does no
// more with than five labels of the longest size.
TEST(RawFilterPaper, WhatItLetsGoIsNoMoreWorkAtThePrinterThanFiveLabels) {
    QRandomGenerator random(39);
    const auto number = [&](int most) { return QByteArray::number(random.bounded(1, most + 1)); };
    const std::function<QByteArray()> commands[] = {
        [&] { return "SIZE 4," + number(8) + "\r\n"; },
        [&] { return "SIZE 4," + number(200) + "mm\r\n"; },
        [&] { return "CLS\r\nBAR 10,10,100,4\r\nPRINT " + number(2) + "," + number(3) + "\r\n"; },
        [&] { return "FEED " + number(2000) + "\r\n"; },
        [&] { return "BACKFEED " + number(600) + "\r\n"; },
        [&] { return QByteArray("FORMFEED\r\n"); },
        [&] { return "GAP " + number(3) + ",0\r\n"; },
        [&] { return "SPEED " + number(4) + "\r\n"; },
        [&] { return "^XA^PR" + number(3) + "^FO10,10^GB100,4,4^FS^XZ"; },
        [&] { return "GAP 0." + number(24) + ",0\r\n"; },
        [&] { return QByteArray("HOME\r\n"); },
        [&] { return QByteArray("CUT\r\n"); },
        [&] { return QByteArray("BEEP\r\n"); },
        [&] { return "SOUND 5," + number(4095) + "\r\n"; },
        [&] { return "^XA^FO10,10^GB100,4,4^FS^PQ" + number(3) + "^XZ"; },
        [&] { return "^XA^LL" + number(2400) + "^FO10,10^GB100,4,4^FS^XZ"; },
    };
    int passed = 0;
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray data;
        for (int count = random.bounded(1, 12); count > 0; --count)
            data += commands[random.bounded(int(std::size(commands)))]();
        SCOPED_TRACE(data.toPercentEncoding(" ,^~\"").toStdString());
        const auto refusal = RawCommandFilter::check(data, five);
        if (refusal) {
            ++refused;
            continue;
        }
        ++passed;
        const Work work = workOf(data);
        EXPECT_TRUE(isWithinFiveLabels(work)) << work.inches << " in, " << work.time.count() << " ms";
    }
    // Both sides are there to see.
    EXPECT_GT(passed, 100);
    EXPECT_GT(refused, 100);
}

}
