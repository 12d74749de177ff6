/*
 * Draws ZPL labels one command at a time. ^XA opens a Format, runField adds fields to it, and ^XZ
 * lays it over any kept image and prints the result. Commands that runField does not take go to
 * setOption, which records them with the label and may change the printer's settings. Stored
 * graphics, the kept image and the set-up belong to the Machine, so they pass from one session to
 * another.
 */
#include "printer-sim/firmware/ZplJob.h"

#include "printer-sim/firmware/ZplSetup.h"

#include <algorithm>

namespace corvane::sim {

namespace {

int numberAt(const QByteArray& parameters, qsizetype index) {
    // A missing or unreadable number becomes 0. So does -5, while 40000 becomes 32000.
    return std::clamp(parameters.split(',').value(index).trimmed().toInt(), 0, mostDots);
}

QPoint pointOf(const QByteArray& parameters) {
    return {numberAt(parameters, 0), numberAt(parameters, 1)};
}

/// From `skipped` parameters and then "bytes,bytes a row,data"; the data in hexadecimal unless `isBinary`.
std::optional<Mark> graphicOf(const QByteArray& parameters, int skipped, bool isBinary = false) {
    QByteArrayList header;
    qsizetype start = 0;
    // Only the header is split at commas, because binary data may contain that byte too. In
    // "A,80,80,10,…" with two skipped, the third value is the 80 bytes in all and the fourth the
    // 10 bytes a row, which gives 80 by 8 dots.
    while (header.size() < skipped + 2) {
        const qsizetype comma = parameters.indexOf(',', start);
        if (comma < 0)
            return std::nullopt;
        header.append(parameters.mid(start, comma - start));
        start = comma + 1;
    }
    const int bytes = header[skipped].toInt();
    const int bytesPerRow = header[skipped + 1].toInt();
    // The row length is tested before the division, which a zero would break. Its limit of 4000
    // bytes keeps the width within 32000 dots.
    if (bytes < 1 || bytesPerRow < 1 || bytesPerRow > mostDots / 8 || bytes % bytesPerRow != 0 ||
        bytes / bytesPerRow > mostDots)
        return std::nullopt;

    Mark mark{.area = {0, 0, 8 * bytesPerRow, bytes / bytesPerRow},
              .encoding = isBinary ? Mark::Encoding::blackBits : Mark::Encoding::hex,
              .data = isBinary ? parameters.mid(start) : parameters.mid(start).trimmed()};
    // Binary data was not trimmed above, since a byte that looks like a space may be dots.
    // decodeRows serves only as a test here: the mark keeps its data as it arrived.
    if (isBinary)
        return decodeRows(mark) ? std::optional(mark) : std::nullopt;
    if (mark.data.startsWith(":Z64:"))
        mark.encoding = Mark::Encoding::deflated;
    else if (mark.data.startsWith(":B64:"))
        mark.encoding = Mark::Encoding::base64;
    return decodeRows(mark) ? std::optional(mark) : std::nullopt;
}

QByteArray graphicName(const QByteArray& parameters) {
    // Takes everything before the first comma, or the whole text without one. Upper case lets ~DG,
    // ^XG and ^ID find the same graphic however it was typed.
    return parameters.left(parameters.indexOf(',') < 0 ? parameters.size() : parameters.indexOf(',')).toUpper();
}

}

ZplJob::ZplJob(Machine& machine, Transport transport)
    : m_machine(machine), m_label{.language = Language::zpl, .transport = transport} {}

void ZplJob::run(const Command& command) {
    // The order of the tests matters. ^XA and ~DG work without an open format, and any other ^
    // command outside one stops at the complaint, so end() and setOption can rely on m_format for
    // theirs.
    const QByteArray name = command.text.left(3);
    const QByteArray parameters = command.data.isEmpty() ? command.text.mid(3) : command.data;
    if (name == "^XA")
        begin();
    else if (name == "~DG")
        store(parameters);
    else if (name.startsWith('^') && !m_format)
        m_machine.complain("outside a ZPL label: " + name);
    else if (name == "^XZ")
        end();
    else if (!m_format || !runField(name, parameters, *m_format))
        setOption(name, parameters);
}

void ZplJob::spoil() {
    // Outside a format there is nothing to spoil.
    if (m_format)
        m_format->isSpoiled = true;
}

void ZplJob::begin() {
    // The unfinished format is dropped with its marks and texts; nothing of it prints.
    if (m_format)
        m_machine.complain("a ZPL label was cut short by the next one");
    m_format = Format();
    m_label.options.remove("^PQ"); // The other options last.
}

void ZplJob::end() {
    // Closes the format before anything else. A spoiled one returns ahead of the exchange below,
    // so it leaves the kept image for the next label.
    Format format = *std::exchange(m_format, std::nullopt);
    if (format.isSpoiled)
        return;
    // Looks at this format alone: a kept image does not make an empty format print.
    const bool drawsNothing = format.marks.empty() && format.texts.isEmpty();
    // The image is cleared after each label unless it was told to keep it: the next label is drawn over it, whichever
    // connection sent that one. A format that draws nothing prints nothing, but clears the image as it ends.
    Machine::ZplImage& kept = m_machine.keptZplImage;
    // Kept marks go first, so that the new ones are drawn over them.
    std::vector<Mark> marks = std::exchange(kept.marks, {});
    marks.insert(marks.end(), format.marks.begin(), format.marks.end());
    const QStringList texts = std::exchange(kept.texts, {}) + format.texts;
    // Keeps the merged image, so labels pile up while ^MC is N. This has to copy the marks before
    // they are moved into the label below.
    if (m_machine.state.settings.zpl.value("^MC") == "N")
        kept = {marks, texts};
    if (drawsNothing)
        return;
    m_label.copies = format.copies;
    m_label.texts = texts;
    // What an earlier connection set up prints this label too.
    m_label.options.insert(m_machine.state.settings.zpl);
    m_label.marks = std::make_shared<const std::vector<Mark>>(std::move(marks));
    m_machine.print(m_label);
}

void ZplJob::store(const QByteArray& download) {
    // Removed before the new data is checked, so after a corrupt download ^XG reports a missing
    // graphic instead of drawing the old one.
    m_machine.storedGraphics.remove(graphicName(download));
    if (const std::optional<Mark> graphic = graphicOf(download, 1))
        m_machine.storedGraphics.insert(graphicName(download), *graphic);
    else
        m_machine.complain("a cut or corrupt ~DG graphic");
}

void ZplJob::setOption(const QByteArray& name, const QByteArray& parameters) {
    m_label.options[name] = parameters;
    Settings& settings = m_machine.state.settings;
    // A command that keepZplSetting takes is finished here; the rest act on the paper, the format
    // or the machine.
    if (keepZplSetting(settings.zpl, name, parameters))
        return;
    QSizeF& paper = settings.paperInches;
    // ^PW and ^LL count dots, but the paper is kept in inches: 812 at 203 dpi are 4.
    const double inches = double(numberAt(parameters, 0)) / m_machine.identity.dpi;
    if (name == "^PW")
        paper.setWidth(inches);
    else if (name == "^LL")
        paper.setHeight(inches);
    else if (name == "^PQ")
        m_format->copies = std::max(numberAt(parameters, 0), 1);
    else if (name == "^FW" && !parameters.split(',').value(1).trimmed().isEmpty())
        m_machine.zplJustification = parameters.split(',').value(1).trimmed();
    else if (name == "^ID")
        m_machine.storedGraphics.remove(graphicName(parameters));
    else if (name == "^JU")
        updateSetup(parameters.left(1).toUpper());
}

/// Saves the set-up, so that it outlasts the power, or puts back the saved or the factory's.
void ZplJob::updateSetup(const QByteArray& how) {
    // Only S writes the saved set-up, so R can still bring it back after F. Any other letter
    // changes nothing.
    Settings& settings = m_machine.state.settings;
    if (how == "S")
        settings.zplSaved = settings.zpl;
    else if (how == "R")
        settings.zpl = settings.zplSaved;
    else if (how == "F")
        settings.zpl.clear();
}

QPoint ZplJob::home() const {
    // Without an ^LH the empty text gives 0,0.
    return pointOf(m_machine.state.settings.zpl.value("^LH"));
}

QPoint ZplJob::originOf(const Format& format, int width) const {
    // A right-justified field names its right edge: at x 500 with a width of 200 it starts at 300,
    // plus the home position.
    return home() + format.origin - QPoint(format.isRightJustified ? width : 0, 0);
}

/// Reverse print, which lasts from label to label, turns each field over once more, as a field's own ^FR does.
Mark::Ink ZplJob::inkOf(const Format& format) const {
    const bool isReversed = m_machine.state.settings.zpl.value("^LR") == "Y";
    // The two reversals cancel out: ^FR while ^LR is Y burns as usual.
    return (format.ink == Mark::Ink::invert) != isReversed ? Mark::Ink::invert : Mark::Ink::burn;
}

bool ZplJob::runField(const QByteArray& name, const QByteArray& parameters, Format& format) {
    if (name == "^FO" || name == "^FT") {
        format.origin = pointOf(parameters);
        const QByteArray justification = parameters.split(',').value(2).trimmed();
        // The field's own justification wins, and the default from ^FW fills in when it is left
        // out.
        format.isRightJustified = (justification.isEmpty() ? m_machine.zplJustification : justification) == "1";
    } else if (name == "^FR") {
        format.ink = Mark::Ink::invert;
    } else if (name == "^FS") {
        // The position and ^FR hold for one field only, so the next one starts from the home
        // position in plain ink.
        format.origin = {};
        format.ink = Mark::Ink::burn;
    } else if (name == "^FD") {
        format.texts.append(parameters);
    } else if (name == "^GB") {
        const int thickness = std::max(numberAt(parameters, 2), 1);
        // Neither side may be smaller than the line is thick, which is how boxes become lines:
        // 200,0,3 gives a bar of 200 by 3.
        const QSize size = QSize(numberAt(parameters, 0), numberAt(parameters, 1)).expandedTo({thickness, thickness});
        const bool isWhite = parameters.split(',').value(3) == "W";
        addFrame(format.marks, {originOf(format, size.width()), size}, thickness,
                 isWhite ? Mark::Ink::erase : inkOf(format));
    } else if (name == "^GF") {
        const bool isBinary = parameters.startsWith("B,") || parameters.startsWith("b,");
        const bool isHex = parameters.startsWith("A,") || parameters.startsWith("a,");
        // Data marked neither A nor B is handled like a corrupt graphic.
        place(isBinary || isHex ? graphicOf(parameters, 2, isBinary) : std::nullopt, "a cut or corrupt ^GF graphic",
              format);
    } else if (name == "^XG") {
        const auto stored = m_machine.storedGraphics.constFind(graphicName(parameters));
        // Places a copy, so the stored graphic can be used again elsewhere.
        place(stored == m_machine.storedGraphics.cend() ? std::nullopt : std::optional(*stored),
              "no stored graphic " + graphicName(parameters), format);
    } else {
        return false;
    }
    return true;
}

void ZplJob::place(std::optional<Mark> graphic, const QString& error, Format& format) {
    if (!graphic) {
        // One missing graphic costs the whole label, as end() prints nothing of a spoiled format.
        format.isSpoiled = true;
        return m_machine.complain(error);
    }
    // Moves the area without resizing it. The width is needed first, to place a right-justified
    // graphic.
    graphic->area.moveTo(originOf(format, graphic->area.width()));
    graphic->ink = inkOf(format);
    format.marks.push_back(std::move(*graphic));
}

}
