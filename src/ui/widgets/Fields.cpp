/*
 * Carries text between a model and Qt's editors without loops and without loss. Edits by the user
 * reach the handler, while text set through display does not. TextArea keeps in m_text what it
 * last gave to or got from the model, and stores each line end in the block that follows it:
 * insertExactly writes them and exactText reads them back.
 */
#include "ui/widgets/Fields.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace corvane {

namespace {

/// A document knows only one kind of line end, so each of its blocks remembers the one that stood before it.
constexpr int precedingLineEnd = QTextFormat::UserProperty;

}

TextField::TextField(const QString& placeholder, TextHandler onEdited, TextStyle style) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFont(VelmoraTheme::font(style));
    // textEdited, unlike textChanged, is not emitted by setText, so display does not call the
    // handler.
    connect(this, &QLineEdit::textEdited, this, std::move(onEdited));
}

void TextField::display(const QString& text) {
    // setText would move the cursor to the end, even when the model merely hands back what was
    // just typed.
    if (text != this->text())
        setText(text);
}

TextArea::TextArea(TextHandler onEdited, TextStyle style) {
    setFont(VelmoraTheme::font(style));
    setTabChangesFocus(true);
    setReadOnly(!onEdited);
    connect(this, &QPlainTextEdit::textChanged, this, [this, onEdited = std::move(onEdited)] {
        if (!onEdited || m_isDisplaying)
            return;
        // Stored before the handler runs: if the model answers with display of the same text, that
        // returns at once and the cursor stays.
        m_text = exactText();
        onEdited(m_text);
    });
}

void TextArea::display(const QString& text) {
    if (text == m_text)
        return;
    // clear and insertExactly emit textChanged, which must not go back to the model as an edit.
    const QScopedValueRollback displaying(m_isDisplaying, true);
    m_text = text;
    clear();
    insertExactly(text);
    // Otherwise Undo could bring back the text that the model has replaced.
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    insertExactly(source->text());
    ensureCursorVisible();
}

/// A transcript that has to make room keeps its latest line in view.
void TextArea::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (isReadOnly())
        ensureCursorVisible();
}

void TextArea::insertExactly(const QString& text) {
    // "\r\n" is matched as one line end. "a\r\nb" becomes the blocks "a" and "b", and "b"
    // remembers "\r\n".
    static const QRegularExpression lineEnd("\\r\\n?|\\n");
    QTextCursor cursor = textCursor();
    // Groups the steps, so a single Undo takes back a whole paste.
    cursor.beginEditBlock();
    qsizetype start = 0;
    for (const QRegularExpressionMatch& end : lineEnd.globalMatch(text)) {
        cursor.insertText(text.sliced(start, end.capturedStart() - start));
        QTextBlockFormat format;
        format.setProperty(precedingLineEnd, end.captured());
        cursor.insertBlock(format);
        start = end.capturedEnd();
    }
    cursor.insertText(text.sliced(start));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// Built from the blocks because toPlainText turns non-breaking spaces into plain ones. The first
// block has no line end before it; any other without a remembered one gets "\n".
QString TextArea::exactText() const {
    QString text = document()->firstBlock().text();
    for (QTextBlock block = document()->firstBlock().next(); block.isValid(); block = block.next()) {
        const QString lineEnd = block.blockFormat().stringProperty(precedingLineEnd);
        text += (lineEnd.isEmpty() ? "\n" : lineEnd) + block.text();
    }
    return text.replace(QChar::LineSeparator, u'\n'); // What Shift and Return types.
}

}
