#include "ui/network/SheetTabBar.h"

#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"

#include <QPainter>
#include <QWheelEvent>

namespace corvane {

using VelmoraTheme::color;

namespace {

constexpr int barHeight = 50;
constexpr int symbolSize = 18;
constexpr int inset = 7;

}

SheetTabBar::SheetTabBar(ReconnectSheetModel& model) {
    setFont(VelmoraTheme::font(Type::caption.medium()));
    setUsesScrollButtons(false);
    for (const ReconnectSheetModel::Tab& tab : model.tabs())
        setTabData(addTab(tab.title), tab.symbol);
    connect(this, &QTabBar::currentChanged, &model, &ReconnectSheetModel::selectTab);
    observe(model, this, [this, &model] { setCurrentIndex(model.selectedTab()); });
}

QSize SheetTabBar::tabSizeHint(int) const {
    return {120, barHeight}; // Equal hints expand to equal shares.
}

void SheetTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; index < count(); ++index) {
        const QRect tab = tabRect(index);
        const bool isSelected = index == currentIndex();
        if (isSelected)
            painter.fillRect(tab, color(Tone::velmoraPrimary, 0.08));
        if (isSelected && hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
            paintBox(painter, tab.adjusted(3, 3, -3, -3), {.outline = color(Tone::velmoraPrimary)});
        if (index > 0)
            painter.fillRect(tab.left(), (barHeight - 34) / 2, 1, 34, color(Tone::gray, 0.45));

        const QColor ink = color(isSelected ? Tone::velmoraPrimary : Tone::secondary);
        Symbol::paint(painter, tabData(index).toString(),
                      {tab.center().x() - symbolSize / 2, inset, symbolSize, symbolSize}, ink);
        painter.setPen(ink);
        painter.drawText(tab.adjusted(0, 0, 0, -inset), Qt::AlignHCenter | Qt::AlignBottom, tabText(index));
    }
}

void SheetTabBar::wheelEvent(QWheelEvent* event) {
    event->ignore(); // Each change of tab may start an exchange with the printer.
}

}
