/*
 * Looks up each tone in one table of light and dark values, from which both the application
 * palette and single colours are made. No scheme is stored: `color` infers it on each call from
 * the lightness of the application palette's window colour. `install` sets that palette, so
 * colours asked for afterwards follow the installed scheme rather than the desktop's.
 */
#include "ui/widgets/VelmoraTheme.h"

#include "ui/widgets/Symbol.h"
#include "ui/widgets/VelmoraStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QToolTip>

#include <algorithm>

namespace corvane::VelmoraTheme {

namespace {

struct Swatch {
    Tone tone;
    QRgb light;
    QRgb dark; // Lighter inks and darker grounds, where the light one would not be legible.
};

// Each `Tone` needs a row here, because `colorIn` dereferences the search result without comparing
// it with the end.
constexpr Swatch swatches[] = {
    {Tone::text, 0x1D2129, 0xE9EBEF},
    {Tone::secondary, 0x666D78, 0xA2A8B3},
    {Tone::onAccent, 0xFFFFFF, 0xFFFFFF},
    {Tone::window, 0xF6F7F9, 0x212429},
    {Tone::surface, 0xFFFFFF, 0x2C3036},
    {Tone::separator, 0xD5D9DF, 0x464B54},
    {Tone::velmoraHeader, 0x1E3A5F, 0x1E3A5F},
    {Tone::velmoraPrimary, 0x4A90E2, 0x4A90E2},
    {Tone::velmoraSuccess, 0x228B46, 0x45B96D},
    {Tone::velmoraError, 0xDB3E34, 0xF2675E},
    {Tone::velmoraWarningText, 0xEB0F0F, 0xFF6B6B},
    {Tone::velmoraDiagnosisBg, 0xF3E2E2, 0x452C2F},
    {Tone::velmoraTableAlt, 0xECECEC, 0x34383F},
    {Tone::velmoraOnline, 0x219E48, 0x3DCB66},
    {Tone::velmoraOffline, 0xE5382E, 0xFF5F55},
    {Tone::velmoraUnknown, 0x9B4DD1, 0xC47FF2},
    {Tone::blue, 0x1670DB, 0x5EA8FF},
    {Tone::green, 0x219E48, 0x3DCB66},
    {Tone::orange, 0xD97706, 0xFFA733},
    {Tone::red, 0xE5382E, 0xFF5F55},
    {Tone::yellow, 0xF2B600, 0xFFD23F},
    {Tone::gray, 0x8A8F98, 0x8A8F98},
};

QColor colorIn(Scheme scheme, Tone tone) {
    const Swatch& swatch = *std::ranges::find(swatches, tone, &Swatch::tone);
    // The values carry no alpha bits; QColor ignores alpha when made from a QRgb, so the result is
    // opaque.
    return scheme == Scheme::dark ? swatch.dark : swatch.light;
}

QPalette paletteOf(Scheme scheme) {
    constexpr std::pair<QPalette::ColorRole, Tone> roles[] = {
        {QPalette::WindowText, Tone::text},
        {QPalette::Text, Tone::text},
        {QPalette::ButtonText, Tone::text},
        {QPalette::ToolTipText, Tone::text},
        {QPalette::Base, Tone::surface},
        {QPalette::ToolTipBase, Tone::surface},
        {QPalette::AlternateBase, Tone::velmoraTableAlt},
        {QPalette::PlaceholderText, Tone::gray},
        {QPalette::Highlight, Tone::velmoraPrimary},
        {QPalette::HighlightedText, Tone::onAccent},
        {QPalette::Link, Tone::blue},
        {QPalette::Mid, Tone::separator},
    };
    // Qt derives the remaining roles, such as the bevel shades, from these button and window
    // colours; the loop then overrides those listed.
    QPalette palette(colorIn(scheme, Tone::surface), colorIn(scheme, Tone::window));
    for (const auto& [role, tone] : roles)
        palette.setColor(role, colorIn(scheme, tone));
    // Must follow the loop: setting a role without a group writes it for the disabled group too,
    // and would undo this gray.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, colorIn(scheme, Tone::gray));
    return palette;
}

}

Scheme systemScheme() {
    // Lightness runs from 0 to 255. The dark window colour 0x212429 gives about 37 and the light
    // 0xF6F7F9 about 247, so both installed palettes are recognised as their own scheme.
    return QApplication::palette().color(QPalette::Window).lightness() < 128 ? Scheme::dark : Scheme::light;
}

void install(Scheme scheme) {
    QApplication::setStyle(new VelmoraStyle);
    QApplication::setPalette(paletteOf(scheme));
    QToolTip::setPalette(paletteOf(scheme));
    QApplication::setFont(font(Type::body));
    QToolTip::setFont(font(Type::callout));
    QApplication::setWindowIcon(Symbol::picture(":/corvane.svg", 128, 2));
}

QColor color(Tone tone, double opacity) {
    QColor result = colorIn(systemScheme(), tone);
    result.setAlphaF(float(opacity));
    return result;
}

QFont font(TextStyle style) {
    QFont result;
    result.setFamilies(style.isMonospaced ? QStringList{"DejaVu Sans Mono", "Symbola", "monospace"}
                                          : QStringList{"Inter", "DejaVu Sans", "Symbola", "sans-serif"});
    // Pixels rather than points, so the size does not vary with the screen's font DPI.
    result.setPixelSize(style.size);
    result.setWeight(style.weight);
    result.setHintingPreference(QFont::PreferVerticalHinting);
    return result;
}

}
