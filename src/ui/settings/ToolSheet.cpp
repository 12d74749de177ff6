/*
 * Gives the tool dialogs their title, header and size. The close button exists from construction,
 * but only makeHeader puts it in a layout, so a sheet calls that once, and then lays out its
 * content.
 */
#include "ui/settings/ToolSheet.h"

#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

namespace corvane {

ToolSheet::ToolSheet(const QString& title) : headerClose(makeCloseButton()) {
    setWindowTitle(title);
}

QHBoxLayout* ToolSheet::makeHeader(const QString& symbol, Tone tone) const {
    auto* header = row({new Label(windowTitle(), Type::title2.semibold()), stretch, headerClose});
    if (!symbol.isEmpty())
        header->insertWidget(0, new Symbol(symbol, 22, tone));
    return header;
}

Button* ToolSheet::makeCloseButton() {
    return new Button("Close", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { reject(); });
}

void ToolSheet::setContent(QLayout* content, int width) {
    setLayout(content);
    // A larger minimum wins: asked for 440 with a minimum of 470, the sheet is 470 wide. The
    // height is worked out at that final width because wrapped text needs fewer lines in a wider
    // sheet. Without such text heightForWidth gives -1, and the minimum height applies.
    width = std::max(width, content->minimumSize().width());
    setFixedSize(width, std::max(content->heightForWidth(width), content->minimumSize().height()));
}

}
