/// Shows that something is under way. It turns only while it is on screen.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QBasicTimer>
#include <QWidget>

namespace corvane {

class Spinner : public QWidget {
public:
    explicit Spinner(int size = 16, Tone tone = Tone::velmoraPrimary);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const Tone m_tone;
    QBasicTimer m_timer;
    int m_angle = 0;
};

}
