/// An alert shown inside a sheet, above its form, where it covers none of what the user typed: for the outcome of a
/// step that the sheet ran. The model stays the same as for `AlertPresenter`, so a test or support answers it alike.
/// A member of the sheet, GUI thread.
#pragma once

#include "ui/widgets/Card.h"
#include "ui/widgets/model/AlertModel.h"

#include <QBoxLayout>
#include <QPointer>

#include <functional>

namespace corvane {

class Label;

class InlineAlert : public Card {
public:
    /// Hidden while `model` has no open alert. `isGood` tells a success from a failure, to colour it.
    InlineAlert(AlertModel& model, std::function<bool()> isGood);

    /// Disabled while an alert is open, as a dialog would hold them off, though they stay in sight.
    void holdOff(QWidget* form);

private:
    void render();

    AlertModel& m_model;
    std::function<bool()> m_isGood;
    Label* m_title;
    Label* m_message;
    QHBoxLayout* m_buttons;
    QList<QPointer<QWidget>> m_heldOff;
};

}
