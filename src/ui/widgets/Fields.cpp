#include "ui/widgets/Fields.h"

#include <QScopedValueRollback>
#include <QScrollBar>

namespace corvane {

TextField::TextField(const QString& placeholder, TextHandler onEdited, TextStyle style) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFont(VelmoraTheme::font(style));
    connect(this, &QLineEdit::textEdited, this, std::move(onEdited));
}

void TextField::display(const QString& text) {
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
        m_text = toPlainText();
        onEdited(m_text);
    });
}

void TextArea::display(const QString& text) {
    if (text == m_text)
        return;
    const QScopedValueRollback displaying(m_isDisplaying, true);
    m_text = text;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

}
