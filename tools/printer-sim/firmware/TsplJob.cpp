/*
 * Gathers the drawing commands of one TSPL label until PRINT passes it to the machine. CLS empties
 * the label, text and code commands leave only their last parameter as text, and the shapes and
 * bitmaps become marks in addMark. Printing clears neither marks nor texts, so a second PRINT
 * without CLS gives the same label again.
 */
#include "printer-sim/firmware/TsplJob.h"

#include <array>

namespace corvane::sim {

TsplJob::TsplJob(Machine& machine, Transport transport)
    : m_machine(machine), m_label{.language = Language::tspl, .transport = transport} {}

bool TsplJob::run(const Line& line, const QByteArray& data) {
    if (line.name == "PRINT" && line.integer(0)) {
        // PRINT 2,3 makes 6 copies, and PRINT 2 makes 2.
        print(*line.integer(0) * line.integer(1).value_or(1));
        return true;
    }
    if (line.name == "CLS")
        clear();
    else if (line.name == "TEXT" || line.name == "BARCODE" || line.name == "QRCODE")
        m_label.texts.append(line.text(line.count() - 1));
    else if (!addMark(line, data))
        return false;
    m_isUnprinted = true;
    return true;
}

bool TsplJob::addMark(const Line& line, const QByteArray& data) {
    std::array<int, 4> numbers{};
    for (qsizetype index = 0; int& number : numbers) {
        const std::optional<int> value = line.integer(index++);
        if (!value)
            return false;
        number = *value;
    }
    // The last two differ by command: bytes a row and rows for BITMAP, width and height for BAR,
    // the opposite corner for BOX.
    const auto [x, y, third, fourth] = numbers;
    const int fifth = line.integer(4).value_or(-1);

    // Indexed by the fifth parameter. A missing one has become -1 and is refused.
    static constexpr std::array bitmapModes{Mark::Ink::replace, Mark::Ink::burn, Mark::Ink::invert};
    if (line.name == "BITMAP" && !data.isEmpty() && fifth >= 0 && fifth < std::ssize(bitmapModes))
        m_marks.push_back({{x, y, 8 * third, fourth}, Mark::Encoding::whiteBits, bitmapModes[size_t(fifth)], data});
    else if (line.name == "BAR")
        m_marks.push_back({.area = {x, y, third, fourth}});
    else if (line.name == "BOX" && fifth > 0)
        addFrame(m_marks, {x, y, third - x, fourth - y}, fifth, Mark::Ink::burn);
    else
        return false;
    return true;
}

void TsplJob::clear() {
    m_marks.clear();
    m_label.texts.clear();
    m_isSpoiled = false;
}

void TsplJob::print(int copies) {
    m_isUnprinted = false;
    if (m_isSpoiled)
        return m_machine.complain("a corrupt TSPL label");
    m_label.copies = copies;
    // A copy, so that later drawing cannot change a label already handed over.
    m_label.marks = std::make_shared<const std::vector<Mark>>(m_marks);
    m_machine.print(m_label);
}

}
