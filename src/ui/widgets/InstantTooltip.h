/// Makes a widget, such as a small symbol, explain itself at a click rather than after the pointer has rested on it.
#pragma once

#include "core/Clock.h"

#include <QAbstractButton>

namespace corvane {

class InstantTooltip : public QAbstractButton {
public:
    /// Takes `content` over. The text goes at the next click, or after `dismissAfter`.
    InstantTooltip(QWidget* content, const QString& text, Clock& clock, Duration dismissAfter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void present(bool isShown);

    const Duration m_dismissAfter;
    QWidget* m_popover;
    Timer m_dismissal;
};

}
