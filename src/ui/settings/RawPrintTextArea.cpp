/*
 * Adds file drops, a drop hint and a placeholder to the base text area. Enter, move and drop
 * events go first through answerFileDrag, which claims drags with local files and leaves others,
 * such as dragged text, to the base class. The hint's visibility doubles as the record that a file
 * drag is over the editor, and painting reads it to choose between outline and placeholder.
 */
#include "ui/settings/RawPrintTextArea.h"

#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace corvane {

namespace {

// Links that are not local are filtered out: one local file and one web link give one entry, and
// web links alone count as no files.
QList<QUrl> fileURLs(const QDropEvent& event) {
    QList<QUrl> urls = event.mimeData()->urls();
    urls.removeIf([](const QUrl& url) { return !url.isLocalFile(); });
    return urls;
}

}

RawPrintTextArea::RawPrintTextArea(TextHandler onEdited, DropHandler onDropFiles)
    : TextArea(std::move(onEdited)),
      m_onDropFiles(std::move(onDropFiles)),
      m_dropHint(new Card(row({new Symbol("printer", 18, Tone::velmoraPrimary),
                               new Label("Drop to print now", Type::headline, Tone::velmoraPrimary)},
                              {.margins = 10}),
                          {.fill = Tone::window, .radius = 6})) {
    // The hint lies over the editor, so it must not become the widget under the pointer.
    m_dropHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayout(row({{m_dropHint, Qt::AlignCenter}}));
    m_dropHint->hide();
}

void RawPrintTextArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!answerFileDrag(*event))
        TextArea::dragEnterEvent(event);
}

void RawPrintTextArea::dragMoveEvent(QDragMoveEvent* event) {
    if (!answerFileDrag(*event))
        TextArea::dragMoveEvent(event);
}

void RawPrintTextArea::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTargeted(false);
    TextArea::dragLeaveEvent(event);
}

void RawPrintTextArea::dropEvent(QDropEvent* event) {
    // A read-only editor claims a file drag but refuses it, hence the separate check of
    // acceptance. The files are then neither sent nor inserted as text by the base class.
    if (!answerFileDrag(*event))
        TextArea::dropEvent(event);
    else if (event->isAccepted())
        m_onDropFiles(fileURLs(*event));
    // Qt sends no leave event after a drop, and answerFileDrag may just have shown the hint again,
    // so it is hidden here on every path.
    setDropTargeted(false);
}

bool RawPrintTextArea::answerFileDrag(QDropEvent& event) {
    if (fileURLs(event).isEmpty())
        return false;
    event.setDropAction(Qt::CopyAction); // After a move, the file manager would delete them.
    event.setAccepted(!isReadOnly());
    setDropTargeted(!isReadOnly());
    return true;
}

void RawPrintTextArea::setDropTargeted(bool isTargeted) {
    m_dropHint->setVisible(isTargeted);
    // The outline runs along the edge of the viewport, outside the hint's own area, so the whole
    // viewport has to be repainted.
    viewport()->update();
}

void RawPrintTextArea::paintEvent(QPaintEvent* event) {
    TextArea::paintEvent(event);
    QPainter painter(viewport());
    if (m_dropHint->isVisible()) {
        paintBox(painter, viewport()->rect(),
                 {.outline = VelmoraTheme::color(Tone::velmoraPrimary), .radius = 4, .outlineWidth = 2});
    } else if (document()->isEmpty()) {
        painter.setFont(VelmoraTheme::font(Type::callout));
        painter.setPen(VelmoraTheme::color(Tone::secondary));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         "Type or paste printer code here — or drop file(s) to print them at once.");
    }
}

}
