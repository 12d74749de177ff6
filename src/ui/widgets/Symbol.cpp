/*
 * Draws SVG icons in a single colour. `paint` looks for a tinted pixmap in Qt's global cache and,
 * when there is none, has `picture` render the file and colours the result.
 */
#include "ui/widgets/Symbol.h"

#include "core/Compose.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace corvane {

Symbol::Symbol(QString name, int size, Tone tone) : m_name(std::move(name)), m_tone(tone) {
    setFixedSize(size, size);
}

void Symbol::setSymbol(const QString& name, Tone tone) {
    m_name = name;
    m_tone = tone;
    update();
}

void Symbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, m_name, rect(), VelmoraTheme::color(m_tone, isEnabled() ? 1 : 0.5));
}

void Symbol::paint(QPainter& painter, const QString& name, const QRect& rect, const QColor& color) {
    if (name.isEmpty())
        return;
    const double ratio = painter.device()->devicePixelRatio();
    // Device pixels and colour are part of the key, so another scale or theme gets its own
    // picture: 16 high at ratio 2 is stored under 32.
    const QString key = compose("symbol/{}/{}/{}", name, qRound(rect.height() * ratio), color.rgba());
    QPixmap tinted;
    if (!QPixmapCache::find(key, &tinted)) {
        tinted = picture(":/icons/" + name + ".svg", rect.height(), ratio);
        Q_ASSERT_X(!tinted.isNull(), "Symbol::paint: no such icon", qPrintable(name));
        QPainter tinter(&tinted);
        // SourceIn keeps the icon's alpha and replaces its colours.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(tinted.rect(), color);
        tinter.end();
        QPixmapCache::insert(key, tinted);
    }
    painter.drawPixmap(rect, tinted);
}

QPixmap Symbol::picture(const QString& path, int height, double pixelRatio) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    const QSizeF shape = renderer.viewBoxF().size();
    // The width follows the view box: 24 by 12 at height 16 and ratio 2 gives 64 by 32 pixels.
    QPixmap pixmap((shape * height * pixelRatio / shape.height()).toSize());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

}
