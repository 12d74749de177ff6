/// A simulated printer as an owner has set it up, otherwise than the factory in everything that a label program may
/// change for its own labels, and its report of it; for the tests of what another computer's raw job leaves behind.
/// Header only: the tests that use it link the simulated printer.
#pragma once

#include "printer-sim/SimulatedPrinter.h"

namespace corvane::test {

/// Whole dots and hundredths of an inch, which a report shows exactly.
inline void setUpAsAnOwner(sim::PrinterState& state) {
    sim::Settings& settings = state.settings;
    settings.speed = 3;
    settings.density = 11;
    settings.direction = 1;
    settings.mirror = true;
    settings.reference = {8, 16};
    settings.shift = {2, -4};
    settings.offsetDots = 12;
    settings.sensor = sim::Sensor::blackMark;
    settings.blackMarkInches = 0.25;
    settings.blackMarkOffsetInches = 0.05;
    settings.gapInches = 0.2;
    settings.codePage = "1252";
    settings.paperInches = {2, 1};
    settings.postPrint = sim::PostPrint::peel;
    settings.ribbon = true;
    settings.zpl = {{"^MM", "P"}, {"~SD", "20"}, {"^PR", "3,3"}, {"^LH", "4,8"}, {"^PO", "I"}, {"^CI", "27"}};
}

/// The printer's report without the counters that each label moves on.
inline QByteArray settingsReport(sim::SimulatedPrinter& printer) {
    QByteArrayList lines = printer.exchange("ALLCONFIG\r\n").split('\n');
    lines.removeIf([](const QByteArray& line) { return line.contains("Milage"); });
    return lines.join('\n');
}

}
