/// What the tabs of the network set-up sheet have in common at their lower edge.
#pragma once

#include "ui/widgets/Button.h"
#include "ui/widgets/Layout.h"

namespace corvane {

inline constexpr int sheetMargin = 16;

/// `content`, which takes the spare room, above a rule and a row of controls.
[[nodiscard]] inline QLayout* withFooter(LayoutItem content, std::initializer_list<LayoutItem> controls) {
    content.stretch = 1;
    return column({content, divider(), row(controls, {.margins = {sheetMargin, 12}})}, {.spacing = 0});
}

[[nodiscard]] inline Button* closeButton(std::function<void()> action) {
    return new Button("Close", std::move(action));
}

}
