/// A row of choices of which one is selected: tabs inside a window, or a short list of options.
#pragma once

#include <QTabBar>

namespace corvane {

class SegmentedControl : public QTabBar {
public:
    /// `onChosen` hears of the user's choices only, not of `select`.
    SegmentedControl(const QStringList& titles, std::function<void(int index)> onChosen);

    void select(int index);

protected:
    [[nodiscard]] QSize tabSizeHint(int index) const override;
    [[nodiscard]] QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}
