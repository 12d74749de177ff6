#include "share/AllowedCommands.h"

#include <array>

namespace corvane {

namespace {

using AllowedCommand = RawCommandFilter::AllowedCommand;
using Form = AllowedCommand::Form;
using Place = AllowedCommand::Place;

constexpr AllowedCommand word(std::string_view spelling) {
    return {.form = Form::word, .spelling = spelling};
}

constexpr AllowedCommand inLabel(std::string_view spelling) {
    return {.form = spelling.size() == 2 ? Form::family : Form::code, .spelling = spelling, .place = Place::label};
}

constexpr AllowedCommand anywhere(std::string_view spelling) {
    return {.form = Form::code, .spelling = spelling, .place = Place::anywhere};
}

constexpr std::array table{
    // TSPL: the label's set-up.
    word("SIZE"),
    word("GAP"),
    word("BLINE"),
    word("OFFSET"),
    word("SPEED"),
    word("DENSITY"),
    word("DIRECTION"),
    word("REFERENCE"),
    word("SHIFT"),
    word("CODEPAGE"),
    // TSPL: what a label draws.
    word("CLS"),
    word("TEXT"),
    word("BLOCK"),
    word("BAR"),
    word("BOX"),
    word("CIRCLE"),
    word("ELLIPSE"),
    word("DIAGONAL"),
    word("ERASE"),
    word("REVERSE"),
    word("BITMAP"),
    word("BARCODE"),
    word("QRCODE"),
    word("DMATRIX"),
    word("PDF417"),
    word("AZTEC"),
    word("MAXICODE"),
    // TSPL: printing it, moving the paper, the buzzer, and comments. Not a pause, which would hold the printer up.
    word("PRINT"),
    word("FEED"),
    word("BACKFEED"),
    word("FORMFEED"),
    word("HOME"),
    word("CUT"),
    word("SOUND"),
    word("BEEP"),
    word("REM"),

    // ZPL: a label, its comments, and the set-up that label software sends before or inside it.
    anywhere("^XA"),
    anywhere("^FX"),
    anywhere("~SD"),
    anywhere("~TA"),
    anywhere("~JS"),
    inLabel("^XZ"),
    inLabel("^PW"),
    inLabel("^LL"),
    inLabel("^LH"),
    inLabel("^LT"),
    inLabel("^LS"),
    inLabel("^LR"),
    inLabel("^PO"),
    inLabel("^PM"),
    inLabel("^PR"),
    inLabel("^MD"),
    inLabel("^MN"),
    inLabel("^MM"),
    inLabel("^MT"),
    inLabel("^MC"),
    inLabel("^JM"),
    inLabel("^CI"),
    inLabel("^CF"),
    inLabel("^BY"),
    inLabel("^FW"),
    inLabel("^XB"),
    // ZPL: fields and what they draw: text in a font, barcodes, lines, boxes, circles, images, a stored graphic.
    inLabel("^FO"),
    inLabel("^FT"),
    inLabel("^FD"),
    inLabel("^FS"),
    inLabel("^FH"),
    inLabel("^FB"),
    inLabel("^FR"),
    inLabel("^FP"),
    inLabel("^FV"),
    inLabel("^TB"),
    inLabel("^SN"),
    inLabel("^SF"),
    inLabel("^A"),
    inLabel("^B"),
    inLabel("^GB"),
    inLabel("^GC"),
    inLabel("^GD"),
    inLabel("^GE"),
    inLabel("^GS"),
    inLabel("^GF"),
    inLabel("^XG"),
    inLabel("^IM"),
    inLabel("^PQ"),
};

}

std::span<const AllowedCommand> RawCommandFilter::allowedCommands() {
    return table;
}

}
