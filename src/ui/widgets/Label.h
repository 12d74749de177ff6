/// Text in one of the theme's styles and tones. Always plain text, as much of it comes from printers and peers.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QLabel>

namespace corvane {

class Label : public QLabel {
public:
    explicit Label(const QString& text = {}, TextStyle style = Type::body, Tone tone = Tone::text);

    /// The name of a row, right-aligned in a column of that width.
    [[nodiscard]] static Label* inColumn(const QString& text, int width);

    void setTone(Tone tone, double opacity = 1);

    /// Sets the text, and hides the label while it is empty.
    void showText(const QString& text);

    // These return the label, for use inside a layout expression.
    Label* wrapped();
    Label* centered();
    Label* selectable();
    /// Shortened with an ellipsis when it gets less room than it wants.
    Label* elided(Qt::TextElideMode mode = Qt::ElideRight);

    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTone();

    Tone m_tone;
    double m_opacity = 1;
    Qt::TextElideMode m_elision = Qt::ElideNone;
};

/// A tool tip that wraps and that is never read as markup.
void setPlainToolTip(QWidget* widget, const QString& text);

}
