/*
 * Keeps in the caller's map only those ZPL settings that differ from the constant table's factory
 * values, so a code that is absent from the map stands at its factory value.
 */
#include "printer-sim/firmware/ZplSetup.h"

#include <algorithm>
#include <array>

namespace corvane::sim {

namespace {

constexpr std::array table{
    ZplSetting{"^MM", "ZPL Print Mode", "T"},     ZplSetting{"^MT", "ZPL Media Type", "D"},
    ZplSetting{"^MN", "ZPL Media Tracking", "Y"}, ZplSetting{"^MD", "ZPL Darkness Adjust", "0"},
    ZplSetting{"~SD", "ZPL Darkness", "15"},      ZplSetting{"^PR", "ZPL Print Rate", "4"},
    ZplSetting{"^LH", "ZPL Label Home", "0,0"},   ZplSetting{"^LS", "ZPL Label Shift", "0"},
    ZplSetting{"^LT", "ZPL Label Top", "0"},      ZplSetting{"^PO", "ZPL Orientation", "N"},
    ZplSetting{"^PM", "ZPL Mirror", "N"},         ZplSetting{"^JM", "ZPL Dots Mode", "A"},
    ZplSetting{"^CI", "ZPL Character Set", "0"},  ZplSetting{"~TA", "ZPL Tear Off", "0"},
    ZplSetting{"~JS", "ZPL Backfeed", "A"},       ZplSetting{"^LR", "ZPL Reverse Print", "N"},
    ZplSetting{"^MC", "ZPL Map Clear", "Y"},
};

}

std::span<const ZplSetting> zplSettings() {
    return table;
}

bool keepZplSetting(QMap<QByteArray, QByteArray>& setup, const QByteArray& code, const QByteArray& value) {
    const auto setting = std::ranges::find_if(table, [&](const ZplSetting& row) { return code == row.code; });
    if (setting == table.end())
        return false;
    // True all the same: the command was recognised, and only an unknown code gives false.
    if (value.isEmpty())
        return true;
    // With ^MD, a value of 5 is stored and a later 0 removes it again. The comparison is by text,
    // so 00 would be stored.
    if (value == setting->factory)
        setup.remove(code);
    else
        setup.insert(code, value);
    return true;
}

}
