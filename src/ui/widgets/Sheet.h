/// Dialogs that follow a model: open while it says so, whether the user, a flow or support changes its mind.
#pragma once

#include "ui/widgets/model/AlertModel.h"

#include <QDialog>
#include <QPointer>

#include <functional>

namespace corvane {

/// Shows one window-modal dialog over a window. A member of that window.
class SheetPresenter {
public:
    /// `onClosed` runs when the dialog closes by itself (Escape, its title bar, `reject`), not after `present(false)`.
    SheetPresenter(QWidget* owner, std::function<QDialog*()> make, std::function<void()> onClosed);
    ~SheetPresenter();
    Q_DISABLE_COPY_MOVE(SheetPresenter)

    void present(bool isShown);

    [[nodiscard]] QDialog* dialog() const { return m_dialog; }

private:
    QWidget* m_owner;
    std::function<QDialog*()> m_make;
    std::function<void()> m_onClosed;
    QPointer<QDialog> m_dialog;
    QMetaObject::Connection m_closing;
};

/// Shows the alerts of `model` over `owner`, which owns the presenter and keeps the model alive.
class AlertPresenter : public QObject {
public:
    AlertPresenter(AlertModel& model, QWidget* owner);

private:
    [[nodiscard]] QDialog* makeDialog() const;

    AlertModel& m_model;
    SheetPresenter m_sheet;
};

}
