/// Dims a widget and says what is being done. It takes the mouse; disable the controls beneath it for the keyboard.
#pragma once

#include "ui/widgets/Card.h"

namespace corvane {

class Label;

class BusyOverlay : public Card {
public:
    /// Hidden at first. It follows the size of `covered`, which owns it.
    explicit BusyOverlay(QWidget* covered);

    void present(bool isShown, const QString& message, const QString& detail = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Label* m_message;
    Label* m_detail;
};

}
