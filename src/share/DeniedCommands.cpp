#include "share/DeniedCommands.h"

#include <array>

namespace corvane {

namespace {

using DeniedCommand = RawCommandFilter::DeniedCommand;
using Form = DeniedCommand::Form;

constexpr DeniedCommand control(std::string_view character, std::string_view name) {
    return {.form = Form::control, .spelling = character, .name = name};
}

constexpr DeniedCommand code(std::string_view spelling) {
    return {.form = Form::code, .spelling = spelling, .name = spelling};
}

constexpr DeniedCommand word(std::string_view spelling) {
    return {.form = Form::word, .spelling = spelling, .name = spelling};
}

// Gathered from both languages' command references and from what the printers here answer to; grouped by what a
// command reaches.
constexpr std::array table{
    // Control characters. ESC begins the printer's immediate commands (status, restart, feed); ZPL printers read RS
    // as "^" and DLE as "~", so that every ZPL command can be spelled with them.
    control("\x1B", "ESC command"),
    control("\x1E", "RS command"),
    control("\x10", "DLE command"),

    // TSPL: settings beyond the label's own set-up, and the network, Wi-Fi and Bluetooth set-up.
    word("SET"),
    word("LIMIT"),
    word("LIMITFEED"),
    word("COUNTRY"),
    word("INITIALPRINTER"),
    word("WIFI"),
    word("WLAN"),
    word("NET"),
    word("BT"),
    word("BLUETOOTH"),
    word("ETHERNET"),
    // TSPL: the owner's switches: calibration (which stores what the sensor measured), the configuration page and
    // the identify lights.
    word("AUTODETECT"),
    word("GAPDETECT"),
    word("BLINEDETECT"),
    word("SELFTEST"),
    word("LED1"),
    word("LED2"),
    word("LED3"),
    // TSPL: files, programs and firmware.
    word("DOWNLOAD"),
    word("KILL"),
    word("MOVE"),
    word("RUN"),
    word("FILES"),
    word("UPDATE"),
    word("FIRMWARE"),
    // TSPL: replies.
    word("OUT"),
    word("OUTR"),
    word("INPUT"),
    word("GETSETTING$"),
    word("ALLCONFIG"),
    word("DIGNOSTIC"),
    code("~!"),

    // ZPL: saving, resetting and the printer's own configuration: head, ribbon, sensors, memory, alerts, clock,
    // language, names, passwords, interfaces, prefixes and delimiters.
    code("^JU"),
    code("^JZ"),
    code("~JN"),
    code("~JO"),
    code("^JT"),
    code("^JJ"),
    code("^JW"),
    code("^JH"),
    code("^JS"),
    code("~JB"),
    code("~JF"),
    code("^MF"),
    code("^ML"),
    code("^MP"),
    code("^MW"),
    code("^MA"),
    code("^MI"),
    code("^SS"),
    code("^SI"),
    code("^SR"),
    code("^XS"),
    code("^CM"),
    code("^CO"),
    code("^FL"),
    code("^SE"),
    code("^SZ"),
    code("^SC"),
    code("^SL"),
    code("^ST"),
    code("^SO"),
    code("^SX"),
    code("^SQ"),
    code("^KC"),
    code("^KN"),
    code("^KP"),
    code("^KL"),
    code("^KD"),
    code("^KV"),
    code("^ZZ"),
    code("~RO"),
    code("^RS"),
    code("^RW"),
    code("^CC"),
    code("~CC"),
    code("^CD"),
    code("~CD"),
    code("^CT"),
    code("~CT"),
    // ZPL: the wired and wireless network.
    code("^ND"),
    code("^NS"),
    code("^NC"),
    code("^NP"),
    code("^NN"),
    code("^NB"),
    code("^NT"),
    code("^NW"),
    code("^NI"),
    code("~NC"),
    code("~NR"),
    code("~NT"),
    code("^WI"),
    code("^WX"),
    code("^WA"),
    code("^WE"),
    code("^WL"),
    code("^WP"),
    code("^WR"),
    code("^WS"),
    code("~WR"),
    // ZPL: the owner's switches: calibration, the configuration and network pages, the other reports that the
    // printer prints, and a restart.
    code("~JC"),
    code("~JL"),
    code("~JG"),
    code("~WC"),
    code("~WL"),
    code("^WD"),
    code("^LF"),
    code("~JD"),
    code("~JE"),
    code("~JR"),
    // ZPL: files stored, copied, deleted or run.
    code("^DF"),
    code("~DG"),
    code("~DY"),
    code("~DB"),
    code("~DE"),
    code("~DS"),
    code("~DT"),
    code("~DU"),
    code("^EG"),
    code("~EG"),
    code("^IS"),
    code("^ID"),
    code("^TO"),
    code("^JB"),
    code("^JI"),
    code("~JI"),
    code("~JQ"),
    // ZPL: replies.
    code("~HS"),
    code("~HI"),
    code("~HM"),
    code("~HQ"),
    code("~HD"),
    code("~HB"),
    code("~HU"),
    code("~HL"),
    code("^HH"),
    code("^HW"),
    code("^HZ"),
    code("^HV"),
    code("^HT"),
    code("^HF"),
    code("^HG"),
    code("^HY"),
    code("^HL"),
    code("^HR"),
    code("~RV"),
    code("~WQ"),
};

}

std::span<const DeniedCommand> RawCommandFilter::deniedCommands() {
    return table;
}

}
