/*
 * Builds box layouts from lists of items, and takes them apart again. `row` and `column` differ
 * only in the box they hand to `fill`, which adds the items in order. New widgets get their parent
 * only once the outermost layout is set on a widget, as `group` does.
 */
#include "ui/widgets/Layout.h"

#include <QScrollArea>

#include <memory>

namespace corvane {

namespace {

template <typename Box>
Box* fill(Box* box, std::initializer_list<LayoutItem> items, const BoxOptions& options) {
    box->setSpacing(options.spacing);
    box->setContentsMargins(options.margins.margins);
    for (const LayoutItem& item : items) {
        if (const auto* widget = std::get_if<QWidget*>(&item.content)) {
            box->addWidget(*widget, item.stretch, item.alignment);
        } else if (const auto* layout = std::get_if<QLayout*>(&item.content)) {
            box->addLayout(*layout, item.stretch);
            // Only after `addLayout`, since the box looks the layout up among its items.
            box->setAlignment(*layout, item.alignment);
        } else if (const Gap gap = std::get<Gap>(item.content); gap.stretch > 0) {
            // Stretch wins over size: a gap with size 8 and stretch 1 drops the 8.
            box->addStretch(gap.stretch);
        } else {
            box->addSpacing(gap.size);
        }
    }
    return box;
}

}

QHBoxLayout* row(std::initializer_list<LayoutItem> items, BoxOptions options) {
    return fill(new QHBoxLayout, items, options);
}

QVBoxLayout* column(std::initializer_list<LayoutItem> items, BoxOptions options) {
    return fill(new QVBoxLayout, items, options);
}

QWidget* group(QLayout* layout) {
    auto* widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

QScrollArea* scrolling(QLayout* layout) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(group(layout));
    return area;
}

QWidget* divider(Qt::Orientation orientation) {
    auto* line = new QWidget;
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

void clearLayout(QLayout* layout) {
    // `takeAt` hands over the first item, which the pointer deletes, and returns null once the
    // layout is empty. A nested layout is its own item, so it is deleted after its contents.
    while (const std::unique_ptr<QLayoutItem> item{layout->takeAt(0)}) {
        if (QWidget* widget = item->widget()) {
            // Hidden now, because the deletion waits for the event loop.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clearLayout(nested);
        }
    }
}

}
