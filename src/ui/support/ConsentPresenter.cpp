#include "ui/support/ConsentPresenter.h"

#include "support/RemoteConsent.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/FloatingPanelController.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QCheckBox>
#include <QRegularExpression>

namespace corvane {

namespace {

/// A label wraps only between words, and would cut off the end of a command that has no blanks.
QString withBreaksInLongWords(QString text) {
    static const QRegularExpression longRun(R"((\S{30})(?=\S))");
    return text.replace(longRun, "\\1\u200B");
}

}

ConsentPresenter::ConsentPresenter(RemoteConsent& consent, QWidget* owner)
    : m_consent(consent),
      m_sheet(
          owner, [this] { return makeDialog(); }, [this] { m_consent.answer(ConsentAnswer::refused); }) {
    connect(&consent, &RemoteConsent::openQuestionChanged, this, [this] {
        m_sheet.present(false);
        m_sheet.present(m_consent.openQuestion().has_value());
        if (QDialog* dialog = m_sheet.dialog())
            bringForward(*dialog);
    });
}

QDialog* ConsentPresenter::makeDialog() const {
    const ConsentRequest request = m_consent.openQuestion().value();
    const bool isCommand = request.kind == ConsentRequest::Kind::printerCommand;
    auto* dialog = new QDialog;
    dialog->setWindowTitle(isCommand ? "Velmora Support requests a printer command"
                                     : "Tech support is asking permission");

    auto* message = (new Label(withBreaksInLongWords(request.message)))->wrapped();
    message->setFixedWidth(460);
    auto* fromNowOn = new QCheckBox("Auto-allow further commands during this support session");
    setPlainToolTip(fromNowOn, "If you check this, future printer-command requests in this session will be applied "
                               "without asking. Resets when you click Stop Sharing.");
    auto* refuse = new Button(isCommand ? "Cancel" : "Deny", {.kind = Button::Kind::primary},
                              [this] { m_consent.answer(ConsentAnswer::refused); });
    auto* approve = new Button(isCommand ? "Allow & Send" : "Approve", {.tone = Tone::red}, [this, fromNowOn] {
        m_consent.answer(fromNowOn->isChecked() ? ConsentAnswer::approvedFromNowOn : ConsentAnswer::approved);
    });

    QLayout* texts = column({new Label(dialog->windowTitle(), Type::title3.semibold()), message, fromNowOn, Gap{6},
                             isCommand ? row({stretch, refuse, approve}) : row({stretch, approve, refuse})},
                            {.spacing = 10});
    dialog->setLayout(row({{new Symbol("exclamationmark.triangle.fill", 32, Tone::orange), Qt::AlignTop}, texts},
                          {.spacing = 16, .margins = 20}));
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    fromNowOn->setVisible(isCommand);
    refuse->setDefault(true);
    refuse->setFocus();
    return dialog;
}

}
