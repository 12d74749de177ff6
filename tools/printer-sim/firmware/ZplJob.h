/// The ZPL label that one session is drawing. Used with the machine locked. Like a real printer it accepts commands
/// that it does not act on; they show in the label's options.
#pragma once

#include "printer-sim/firmware/CommandSplitter.h"
#include "printer-sim/firmware/Machine.h"

namespace corvane::sim {

class ZplJob {
public:
    ZplJob(Machine& machine, Transport transport);

    void run(const Command& command);

    /// Something unreadable came in the middle of the label, which therefore will not print.
    void spoil();

    [[nodiscard]] bool isUnfinished() const { return m_format.has_value(); }

private:
    /// What lies between ^XA and ^XZ.
    struct Format {
        std::vector<Mark> marks;
        QStringList texts;
        QPoint origin;
        bool isRightJustified = false; // The field ends at the origin's x.

        Mark::Ink ink = Mark::Ink::burn;
        int copies = 1;
        bool isSpoiled = false;
    };

    void begin();
    void end();
    void store(const QByteArray& download);
    void setOption(const QByteArray& name, const QByteArray& parameters);
    void updateSetup(const QByteArray& how);
    [[nodiscard]] QPoint home() const;
    [[nodiscard]] Mark::Ink inkOf(const Format& format) const;
    /// Where a field of `width` begins.
    [[nodiscard]] QPoint originOf(const Format& format, int width) const;

    /// False when the command has nothing to do with fields.
    [[nodiscard]] bool runField(const QByteArray& name, const QByteArray& parameters, Format& format);
    void place(std::optional<Mark> graphic, const QString& error, Format& format);

    Machine& m_machine;
    Label m_label;
    std::optional<Format> m_format;
};

}
