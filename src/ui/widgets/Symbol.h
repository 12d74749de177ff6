/// The icons of resources/icons, by file name, drawn in any colour and sharp at any scale.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QPixmap>
#include <QWidget>

namespace corvane {

class Symbol : public QWidget {
public:
    Symbol(QString name, int size, Tone tone = Tone::text);

    void setSymbol(const QString& name, Tone tone);

    static void paint(QPainter& painter, const QString& name, const QRect& rect, const QColor& color);

    /// An SVG resource in its own colours, `height` high. Null when it cannot be loaded.
    [[nodiscard]] static QPixmap picture(const QString& path, int height, double pixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    Tone m_tone;
};

}
