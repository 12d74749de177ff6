/// The application's colours and type. Widgets ask for a colour when they paint, so they follow a change of palette.
#pragma once

#include "ui/widgets/model/Tone.h"

#include <QColor>
#include <QFont>

namespace corvane {

struct TextStyle {
    int size = 13; // In device-independent pixels.
    QFont::Weight weight = QFont::Normal;
    bool isMonospaced = false;

    [[nodiscard]] constexpr TextStyle medium() const { return {size, QFont::Medium, isMonospaced}; }
    [[nodiscard]] constexpr TextStyle semibold() const { return {size, QFont::DemiBold, isMonospaced}; }
    [[nodiscard]] constexpr TextStyle bold() const { return {size, QFont::Bold, isMonospaced}; }
    [[nodiscard]] constexpr TextStyle monospaced() const { return {size, weight, true}; }
};

namespace Type {

inline constexpr TextStyle title{22};
inline constexpr TextStyle title2{17};
inline constexpr TextStyle title3{15};
inline constexpr TextStyle headline{13, QFont::DemiBold};
inline constexpr TextStyle body{13};
inline constexpr TextStyle callout{12};
inline constexpr TextStyle caption{11};
inline constexpr TextStyle caption2{10};

}

namespace VelmoraTheme {

enum class Scheme { light, dark };

/// What the desktop's own palette amounts to. Ask before `install`.
[[nodiscard]] Scheme systemScheme();

/// Gives the application its style, palette, font and icon.
void install(Scheme scheme);

[[nodiscard]] QColor color(Tone tone, double opacity = 1);
[[nodiscard]] QFont font(TextStyle style);

}

}
