/// Rows and columns as expressions, so that a window's constructor reads like the window:
///
///     setLayout(column({title, row({stretch, cancel, save})}, {.spacing = 12, .margins = 20}));
#pragma once

#include <QBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <variant>

class QScrollArea;

namespace corvane {

struct Gap {
    int size = 0;
    int stretch = 0;
};

inline constexpr Gap stretch{.stretch = 1};

/// A widget, a nested layout or a gap. `{widget, 1}` lets it take the spare room; `{widget, Qt::AlignTop}` aligns it.
struct LayoutItem {
    LayoutItem(QWidget* widget, int share = 0) : content(widget), stretch(share) {}
    LayoutItem(QWidget* widget, Qt::AlignmentFlag where) : content(widget), alignment(where) {}
    LayoutItem(QLayout* layout, int share = 0) : content(layout), stretch(share) {}
    LayoutItem(QLayout* layout, Qt::AlignmentFlag where) : content(layout), alignment(where) {}
    LayoutItem(Gap gap) : content(gap) {}

    std::variant<QWidget*, QLayout*, Gap> content;
    int stretch = 0;
    Qt::Alignment alignment;
};

struct Insets {
    constexpr Insets(int all = 0) : margins(all, all, all, all) {}
    constexpr Insets(int horizontal, int vertical) : margins(horizontal, vertical, horizontal, vertical) {}
    constexpr Insets(int left, int top, int right, int bottom) : margins(left, top, right, bottom) {}

    QMargins margins;
};

struct BoxOptions {
    int spacing = 8;
    Insets margins;
};

[[nodiscard]] QHBoxLayout* row(std::initializer_list<LayoutItem> items, BoxOptions options = {});
[[nodiscard]] QVBoxLayout* column(std::initializer_list<LayoutItem> items, BoxOptions options = {});

/// A bare widget round a layout, to show or hide it as one.
[[nodiscard]] QWidget* group(QLayout* layout);

/// Scrolls vertically, without a frame.
[[nodiscard]] QScrollArea* scrolling(QLayout* layout);

[[nodiscard]] QWidget* divider(Qt::Orientation orientation = Qt::Horizontal);

/// Removes everything. The widgets are deleted later, so this may be called from one of their own signals.
void clearLayout(QLayout* layout);

}
