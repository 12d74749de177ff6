/// A table cell that copies its text when it is pressed.
#pragma once

#include "core/Clock.h"
#include "ui/widgets/Button.h"

namespace corvane {

class CopyableText : public Button {
public:
    /// Stands for a missing value, and is not copied.
    static constexpr char nothing[] = "—";
    /// From the cell's edge to its text.
    static constexpr int inset = 4;

    explicit CopyableText(Clock& clock);

    void display(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] bool isCopyable() const { return text() != nothing; }
    void copy();

    Timer m_justCopied;
};

}
