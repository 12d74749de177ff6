/*
 * Draws a faint ring with a bright arc running round it. The timer starts on show and stops on
 * hide; each tick turns the arc and asks for a repaint.
 */
#include "ui/widgets/Spinner.h"

#include <QEvent>
#include <QPainter>

namespace corvane {

Spinner::Spinner(int size, Tone tone) : m_tone(tone) {
    setFixedSize(size, size);
    setAccessibleName("Working");
}

bool Spinner::event(QEvent* event) {
    if (event->type() == QEvent::Show) {
        m_timer.start(50, this);
    } else if (event->type() == QEvent::Hide) {
        m_timer.stop();
    } else if (event->type() == QEvent::Timer) {
        // 18 degrees every 50 ms makes a turn of 20 steps in about one second; after 342 comes 0.
        m_angle = (m_angle + 18) % 360;
        update();
    }
    return QWidget::event(event);
}

void Spinner::paintEvent(QPaintEvent*) {
    constexpr int degree = 16; // Qt counts arcs in sixteenths.
    const double thickness = std::max(2.0, width() / 10.0);
    const QRectF ring = QRectF(rect()).adjusted(thickness, thickness, -thickness, -thickness);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VelmoraTheme::color(m_tone, 0.2), thickness));
    painter.drawEllipse(ring);
    painter.setPen(QPen(VelmoraTheme::color(m_tone), thickness, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs counter-clockwise, so the minus makes it turn clockwise.
    painter.drawArc(ring, -m_angle * degree, 100 * degree);
}

}
