/// An alert or a confirmation as state, so that a test or support can read and answer it as the user does.
/// `AlertPresenter` shows it. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

struct AlertButton {
    enum class Role { normal, preferred, destructive, cancel };

    QString title;
    Role role = Role::normal;
    std::function<void()> action;

    [[nodiscard]] static AlertButton cancel() { return {"Cancel", Role::cancel}; }
};

struct Alert {
    QString title;
    QString message;
    QList<AlertButton> buttons = {{"OK", AlertButton::Role::preferred}}; // From left to right.
};

class AlertModel : public QObject {
    Q_OBJECT

public:
    /// Takes the place of one that is open, none of whose actions runs.
    void show(Alert alert);

    /// Closes the alert and then runs the action of the button with that title. False when there is no such button.
    bool choose(const QString& buttonTitle);

    /// As Escape does: chooses the cancel button, or the only button, or else closes without an action.
    void dismiss();

    /// Closes it without any action.
    void withdraw();

    [[nodiscard]] bool isOpen() const { return m_isOpen; }

    /// The open alert, or else the last one shown.
    [[nodiscard]] const Alert& alert() const { return m_alert; }

signals:
    void changed();

private:
    void close(std::function<void()> action);

    Alert m_alert;
    bool m_isOpen = false;
};

}
