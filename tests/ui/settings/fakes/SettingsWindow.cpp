/*
 * Drives a settings window through its own widgets: opens one, switches tabs, triggers menu
 * actions, drops files and fills in editors. edit() chains the others: it clicks the setting's
 * button, lets enter() fill in the dialog and then clicks OK. Widgets are found by their visible
 * title or their place among the children, so a changed title or field order breaks the tests that
 * rely on it.
 */
#include "ui/settings/fakes/SettingsWindow.h"

#include "kit/Printing.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace corvane::test {

std::unique_ptr<MoreSettingsSheet> openSettings(AppServices services, const InstalledPrinter& printer,
                                                const QString& tab) {
    auto window = std::make_unique<MoreSettingsSheet>(services, printer);
    window->show();
    chooseSegment(*window, tab);
    return window;
}

void chooseSegment(const QWidget& window, const QString& title) {
    const QWidget* dialog = openDialog(window);
    // With a dialog open only its tab bars are searched, so a title that the window has too means
    // the dialog's. Hidden bars are passed over.
    for (QTabBar* segments : (dialog ? *dialog : window).findChildren<QTabBar*>()) {
        for (int index = 0; index < segments->count(); ++index) {
            if (segments->isVisible() && segments->tabText(index) == title)
                return QTest::mouseClick(segments, Qt::LeftButton, {}, segments->tabRect(index).center());
        }
    }
    FAIL() << "no segment " << title;
}

void chooseFromMenu(const QWidget& window, const QString& item) {
    const QList<QAction*> actions = window.findChildren<QAction*>();
    const auto action = std::ranges::find(actions, item, &QAction::text);
    ASSERT_NE(action, actions.end()) << item;
    (*action)->trigger();
}

bool dropFiles(const QWidget& window, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData files;
    files.setUrls(urls);
    // Not simply the dialog on top: the result of a command sent just before may open over the sheet at any moment.
    QCoreApplication::processEvents();
    QList<QPlainTextEdit*> editors = window.findChildren<QPlainTextEdit*>();
    // An editor on a page that is not showing must not take the drop; of the visible ones, the
    // last is used.
    editors.removeIf([](const QPlainTextEdit* editor) { return !editor->isVisible(); });
    if (editors.isEmpty())
        return false;
    QWidget* area = editors.last()->viewport();
    QDragEnterEvent arrival({5, 5}, Qt::CopyAction, &files, Qt::LeftButton, {});
    QDropEvent drop({5, 5}, Qt::CopyAction, &files, Qt::LeftButton, {});
    return QCoreApplication::sendEvent(area, &arrival) && arrival.isAccepted() &&
           QCoreApplication::sendEvent(area, &drop);
}

void enter(const QWidget& window, const Entry& entry) {
    const QDialog* editor = openDialog(window);
    ASSERT_TRUE(editor);
    if (auto* menu = editor->findChild<QComboBox*>()) {
        // A combo box that is not editable keeps its old choice when no item matches, and the
        // check below turns that into a failure.
        menu->setCurrentText(entry.choice);
        ASSERT_EQ(menu->currentText(), entry.choice);
    } else if (!entry.choice.isEmpty()) {
        chooseSegment(window, entry.choice);
    }
    const QList<QLineEdit*> fields = editor->findChildren<QLineEdit*>();
    // value() gives null past the last field instead of reading outside the list.
    for (qsizetype index = 0; index < entry.numbers.size(); ++index)
        typeInto(fields.value(index), entry.numbers[index]);
}

void edit(const QWidget& window, EditFieldKind kind, const Entry& entry) {
    click(window, "Edit " + QString(editField(kind).label));
    enter(window, entry);
    click(window, "OK");
}

}
