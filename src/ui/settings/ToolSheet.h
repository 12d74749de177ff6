/// The base of the small sheets that the Tools tab opens. Rejecting one, as Escape does, closes it.
#pragma once

#include "ui/widgets/Button.h"

#include <QDialog>

class QHBoxLayout;

namespace corvane {

class ToolSheet : public QDialog {
protected:
    explicit ToolSheet(const QString& title);

    /// The title with a symbol before it, unless that is empty, and `headerClose` after it.
    [[nodiscard]] QHBoxLayout* makeHeader(const QString& symbol = {}, Tone tone = Tone::velmoraPrimary) const;
    [[nodiscard]] Button* makeCloseButton();

    /// The sheet gets that width, and the height that the content needs at it.
    void setContent(QLayout* content, int width);

    Button* const headerClose;
};

}
