/// Text fields that are bound to a model: the user's edits go to it, and its text comes back through `display`
/// without disturbing the cursor.
#pragma once

#include "ui/widgets/VelmoraTheme.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace corvane {

using TextHandler = std::function<void(const QString& text)>;

class TextField : public QLineEdit {
public:
    TextField(const QString& placeholder, TextHandler onEdited, TextStyle style = Type::body);

    void display(const QString& text);
};

/// Several lines, monospaced. Without a handler it is a read-only transcript that follows its end. Otherwise its text
/// is exactly what was typed or pasted, line ends and special blanks included.
class TextArea : public QPlainTextEdit {
public:
    explicit TextArea(TextHandler onEdited = {}, TextStyle style = Type::callout.monospaced());

    void display(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void insertExactly(const QString& text);
    [[nodiscard]] QString exactText() const;

    QString m_text; // As the model has it.
    bool m_isDisplaying = false;
};

}
