/*
 * Finds, clicks, types into and photographs widgets for tests by what is visible on them. The
 * lookups share one search, which first handles pending events and then leaves out hidden widgets.
 * A dialog is a descendant of its window, so the same search finds it too.
 */
#include "ui/widgets/fakes/Screen.h"

#include "kit/Printing.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace corvane::test {

namespace {

constexpr const char* schemes[] = {"tel", "mailto", "https", "file"};

template <typename Widget>
QList<Widget*> visible(const QWidget& window) {
    QCoreApplication::processEvents(); // Widgets added to a window that is on screen are shown by an event.
    QList<Widget*> widgets = window.findChildren<Widget*>();
    widgets.removeIf([](const Widget* widget) { return !widget->isVisible(); });
    return widgets;
}

// A plain text edit has no "text" property, so it is asked directly. A line edit gives what it
// displays, so a masked password stays masked. A widget without the property gives an empty
// string, which `visibleText` drops.
QString textOf(const QWidget* widget) {
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(widget))
        return area->toPlainText();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->displayText();
    return widget->property("text").toString();
}

}

QAbstractButton* findButton(const QWidget& window, const QString& title) {
    const QDialog* dialog = openDialog(window);
    // While a dialog is open only its buttons count, so one of the same title in the window behind
    // it is not found.
    for (QAbstractButton* button : visible<QAbstractButton>(dialog ? *dialog : window)) {
        if (button->text() == title || button->accessibleName() == title)
            return button;
    }
    return nullptr;
}

void click(const QWidget& window, const QString& title) {
    QAbstractButton* button = findButton(window, title);
    // A failed assertion leaves this function but not the test that called it, which goes on with
    // its next line.
    ASSERT_TRUE(button) << "no button " << title << " among:\n" << visibleText(window);
    ASSERT_TRUE(button->isEnabled()) << title << " is disabled";
    button->click();
}

void typeInto(QWidget* field, const QString& text) {
    ASSERT_TRUE(field && field->isEnabled());
    QTest::keySequence(field, QKeySequence::SelectAll);
    // Typing alone would replace the selection, but an empty `text` types nothing; the Delete key
    // clears the field in that case too.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QString visibleText(const QWidget& window) {
    QStringList texts;
    for (const QWidget* widget : visible<QWidget>(window))
        texts.append(textOf(widget));
    texts.removeAll(QString());
    return texts.join(u'\n');
}

QDialog* openDialog(const QWidget& window) {
    const QList<QDialog*> dialogs = visible<QDialog>(window);
    // The search lists a parent before its children, so a dialog opened over another one comes
    // after it.
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

void screenshot(QWidget& window, const QString& name) {
    // A layout that is asked for while the events are handled waits for the next round, so the picture would show
    // the window one step behind: let the requests settle first.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QDir folder(QCoreApplication::applicationDirPath() + "/../test-output");
    folder.mkpath(".");
    // The old picture goes first, so that a failed save cannot leave it behind to be taken for the
    // new one.
    QFile::remove(folder.filePath(name + ".png"));
    EXPECT_TRUE(window.grab().save(folder.filePath(name + ".png")));
}

OpenedLinks::OpenedLinks() {
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

// The handlers are registered for the whole process and point at this object, so they must go
// before it does.
OpenedLinks::~OpenedLinks() {
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

}
