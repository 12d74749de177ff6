/// A table cell that copies its text when it is pressed.
#pragma once

#include "core/Clock.h"
#include "core/Text.h"
#include "ui/widgets/Button.h"

namespace corvane {

class CopyableText : public Button {
public:
    /// From the cell's edge to its text.
    static constexpr int inset = 4;

    explicit CopyableText(Clock& clock);

    void display(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    /// A missing value is not copied.
    [[nodiscard]] bool isCopyable() const { return text() != noValue; }
    void copy();

    Timer m_justCopied;
};

}
