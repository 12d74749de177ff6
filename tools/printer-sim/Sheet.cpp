/*
 * Draws a sheet as a strip of labels on their liner, with text on it unless the sheet is a
 * calibration. `Sheet::image` picks the drawing and stamps the resolution on it, and `savePng`
 * writes the result. The arguments class lets a program without a display have the application
 * that the text needs.
 */
#include "printer-sim/Sheet.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace corvane::sim {

namespace {

constexpr int margin = 16;
constexpr QColor liner(200, 200, 200);

/// One strip of paper in the width of the labels, with its labels cut out of the liner.
QImage paper(QSize label, int gap, int labels) {
    const int step = label.height() + gap;
    // A gap lies above the first label and below each one: two labels of 400 dots with gaps of 24
    // make 24 + 2 × 424 = 872 dots.
    QImage strip(label.width(), gap + labels * step, QImage::Format_Grayscale8);
    strip.fill(liner);
    QPainter painter(&strip);
    for (int index = 0; index < labels; ++index)
        painter.fillRect(QRect(0, gap + index * step, label.width(), label.height()), Qt::white);
    return strip;
}

/// The page grows with its text, as the printer's own page runs over as many labels as it needs.
QImage configurationPage(const Sheet& sheet) {
    const int lineHeight = std::max(sheet.dpi / 8, 12);
    const int textHeight = 2 * margin + int(sheet.lines.size()) * lineHeight;
    // Rounds up: 20 lines at 203 dpi need 32 + 20 × 25 = 532 dots, so two labels of 400. The
    // height must not be zero, which `image` sees to.
    const int labels = std::max(1, (textHeight + sheet.labelSize.height() - 1) / sheet.labelSize.height());
    QImage page = paper(sheet.labelSize, sheet.gapDots, labels);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return page;

    QPainter painter(&page);
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(lineHeight * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Text that would fall into a gap moves on to the next label, as the printer's own page does.
    int y = sheet.gapDots + margin;
    for (const QString& line : sheet.lines) {
        // With labels of 400 and gaps of 24, the first label ends at 424. A line of 25 at y = 415
        // would pass 416, so it moves to 424 + 24 + 16 = 464, the margin of the second label.
        const int label = (y - sheet.gapDots) / (sheet.labelSize.height() + sheet.gapDots);
        const int labelEnd = sheet.gapDots + (label + 1) * (sheet.labelSize.height() + sheet.gapDots) - sheet.gapDots;
        if (y + lineHeight > labelEnd - margin / 2)
            y = labelEnd + sheet.gapDots + margin;
        if (y + lineHeight > page.height())
            break;
        painter.drawText(QRect(margin, y, page.width() - 2 * margin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lineHeight;
    }
    return page;
}

}

QString Sheet::kindName() const {
    switch (kind) {
    case Kind::configuration: return "configuration";
    case Kind::calibration: return "calibration";
    case Kind::files: return "files";
    }
    return {};
}

QImage Sheet::image() const {
    // The null image also makes `savePng` return false.
    if (labelSize.isEmpty())
        return {};
    QImage picture = kind != Kind::calibration ? configurationPage(*this) : paper(labelSize, gapDots, labelsFed);
    constexpr double inchesPerMetre = 1000 / 25.4;
    // PNG stores dots per metre: 203 dpi becomes 7992.
    picture.setDotsPerMeterX(qRound(dpi * inchesPerMetre));
    picture.setDotsPerMeterY(qRound(dpi * inchesPerMetre));
    return picture;
}

bool Sheet::savePng(const QString& path) const {
    return image().save(path, "PNG");
}

OffscreenArguments::OffscreenArguments(int argc, char** argv) : m_values(argv, argv + argc) {
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    // Goes after the program's name, or first if there is not even that: "sim x" becomes "sim
    // -platform offscreen x". The null at the end is not counted, as in any `argv`.
    m_values.insert(m_values.begin() + std::min(argc, 1), {platform, offscreen});
    m_count = int(m_values.size());
    m_values.push_back(nullptr);
}

}
