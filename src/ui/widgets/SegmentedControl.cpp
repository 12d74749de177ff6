/*
 * Turns a tab bar into a segmented control by replacing its painting and tab sizes, while Qt keeps
 * the selection and handles clicks and keys. Choices reach the callback through `currentChanged`,
 * which `select` silences.
 */
#include "ui/widgets/SegmentedControl.h"

#include "ui/widgets/Painting.h"
#include "ui/widgets/VelmoraStyle.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QPainter>
#include <QWheelEvent>

namespace corvane {

using VelmoraTheme::color;

SegmentedControl::SegmentedControl(const QStringList& titles, std::function<void(int)> onChosen) {
    setFont(VelmoraTheme::font(Type::body.medium()));
    setUsesScrollButtons(false);
    for (const QString& title : titles)
        addTab(title);
    // Connected after the tabs are added, since the first one becomes current and would already be
    // reported as a choice.
    connect(this, &QTabBar::currentChanged, this, std::move(onChosen));
}

void SegmentedControl::select(int index) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

QSize SegmentedControl::tabSizeHint(int index) const {
    return {fontMetrics().horizontalAdvance(tabText(index)) + 28, VelmoraStyle::controlHeight + 2};
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    // Qt sets this attribute when the focus moves by keyboard, so a click alone draws no ring.
    const bool showsFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    paintBox(painter, tabRect(0).united(tabRect(count() - 1)), {.fill = color(Tone::gray, 0.16), .radius = 8});
    for (int index = 0; index < count(); ++index) {
        if (index == currentIndex()) {
            paintBox(painter, tabRect(index).adjusted(2, 2, -2, -2),
                     {color(Tone::surface), color(showsFocus ? Tone::velmoraPrimary : Tone::separator)});
        }
        // Opacities multiply: a disabled title in a disabled control is drawn at 0.5 * 0.5 = 0.25.
        painter.setPen(color(index == currentIndex() ? Tone::text : Tone::secondary, isTabEnabled(index) ? 1 : 0.5));
        painter.drawText(tabRect(index), Qt::AlignCenter, tabText(index));
    }
}

void SegmentedControl::wheelEvent(QWheelEvent* event) {
    event->ignore(); // Scrolling past the control must not change a setting.
}

}
