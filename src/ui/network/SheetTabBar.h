/// The network set-up sheet's tabs: equal shares of its width, each a symbol above a title.
#pragma once

#include "ui/network/model/ReconnectSheetModel.h"

#include <QTabBar>

namespace corvane {

class SheetTabBar : public QTabBar {
public:
    /// `model` outlives the bar's use.
    explicit SheetTabBar(ReconnectSheetModel& model);

protected:
    [[nodiscard]] QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}
