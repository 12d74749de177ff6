/// The TSPL label that one session is drawing. Used with the machine locked.
#pragma once

#include "printer-sim/firmware/Line.h"
#include "printer-sim/firmware/Machine.h"

namespace corvane::sim {

class TsplJob {
public:
    TsplJob(Machine& machine, Transport transport);

    /// False unless `line` is a drawing command with sound parameters.
    [[nodiscard]] bool run(const Line& line, const QByteArray& data);

    void noteOption(const Line& line) { m_label.options[line.name] = line.parameters; }

    /// Something unreadable came in the middle of the label, which therefore will not print.
    void spoil() { m_isSpoiled = m_isUnprinted; }

    [[nodiscard]] bool isUnfinished() const { return m_isUnprinted; }

private:
    [[nodiscard]] bool addMark(const Line& line, const QByteArray& data);
    void clear();
    void print(int copies);

    Machine& m_machine;
    Label m_label;
    std::vector<Mark> m_marks;
    bool m_isUnprinted = false;
    bool m_isSpoiled = false;
};

}
