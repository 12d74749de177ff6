/// A label drawn to scale on its roll, between the ends of its neighbours, with its width and height.
#pragma once

#include <QWidget>

namespace corvane {

class LabelSizePreview : public QWidget {
public:
    /// `longerSide` is the length at which the label's longer side is drawn.
    explicit LabelSizePreview(QSizeF inches, int longerSide = 48);

    void setInches(QSizeF inches);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] int neighbourHeight() const;

    const int m_longerSide;
    QSizeF m_inches;
    QSize m_label;
};

}
