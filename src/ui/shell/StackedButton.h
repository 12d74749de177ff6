/// A flat button with a symbol above its title, which fills the width that it is given: a tab of the main window, or a
/// quick link. It is drawn in the accent colour while it is checked.
#pragma once

#include "ui/widgets/Button.h"

namespace corvane {

class StackedButton : public Button {
public:
    StackedButton(QString symbol, int symbolSize, const QString& title, std::function<void()> action);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString m_symbol;
    const int m_symbolSize;
};

}
