/// Uses real widgets as a person would: by what they show.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QUrl>
#include <QWidget>

namespace corvane::test {

/// The visible button with that title or accessible name, in `window` or a dialog over it; null when there is none.
[[nodiscard]] QAbstractButton* findButton(const QWidget& window, const QString& title);

/// Fails the test when the button is missing or disabled.
void click(const QWidget& window, const QString& title);

/// Replaces a field's text through the keyboard.
void typeInto(QWidget* field, const QString& text);

/// The texts of all visible labels, buttons and fields, one a line, those of dialogs over `window` included.
[[nodiscard]] QString visibleText(const QWidget& window);

/// The innermost dialog that is open over `window`; null when there is none.
[[nodiscard]] QDialog* openDialog(const QWidget& window);

/// Saves a picture as test-output/<name>.png in the build folder, for a person to look at.
void screenshot(QWidget& window, const QString& name);

/// While it lives, what the application hands to the desktop to open is only noted.
class OpenedLinks : public QObject {
    Q_OBJECT

public:
    OpenedLinks();
    ~OpenedLinks() override;

    QStringList links;

public slots:
    void open(const QUrl& url) { links.append(url.toString()); }
};

}
