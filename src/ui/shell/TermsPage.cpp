/*
 * Shows the agreement and lets the reader accept or decline it. The model holds the state: the
 * agreement's view reports that the end was reached and passes on clicked links, and the observer
 * copies the model's text, loading state, problem and `canAccept` into the widgets. So whether
 * "Accept" is enabled is decided in the model, not here.
 */
#include "ui/shell/TermsPage.h"

#include "ui/shell/AgreementView.h"
#include "ui/shell/model/TermsModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace corvane {

namespace {

Button* decisionButton(const QString& title, Tone tone, std::function<void()> action) {
    auto* button = new Button(title, {.kind = Button::Kind::primary, .tone = tone}, std::move(action));
    button->setFixedSize(100, 30);
    return button;
}

/// Without a web site there is no privacy page to name, and a made-up address would lead nowhere.
QLayout* privacyNotes(const QUrl& url) {
    auto* demand = new Label("You must scroll and read through the entire agreement to continue.", Type::body.bold());
    if (url.isEmpty())
        return column({demand->centered()}, {.spacing = 4});
    auto* link =
        new Button(url.toString(), {.kind = Button::Kind::borderless}, [url] { QDesktopServices::openUrl(url); });
    return column(
        {(new Label("Privacy Policy:", Type::body.bold()))->centered(), {link, Qt::AlignHCenter}, demand->centered()},
        {.spacing = 4});
}

}

TermsPage::TermsPage(AppState& appState) : m_model(std::make_shared<TermsModel>(appState)) {
    auto* agreement = new AgreementView([this] { m_model->scrolledToBottom(); },
                                        [this](const QUrl& link) {
                                            // The model decides where a link leads; one without a
                                            // target opens nothing.
                                            if (const auto target = m_model->targetOf(link))
                                                QDesktopServices::openUrl(*target);
                                        });
    auto* spinner = new Spinner(24);
    auto* missing = new Symbol("wifi.exclamationmark", 40, Tone::secondary);
    auto* frame = new Card(column({agreement, {spinner, Qt::AlignCenter}, {missing, Qt::AlignCenter}}, {.margins = 2}),
                           {.radius = 4});

    auto* problem = (new Label({}, Type::callout, Tone::velmoraError))->wrapped()->centered();
    // Quits without a call to the model, so declining changes nothing there.
    auto* decline = decisionButton("Decline", Tone::velmoraError, [] { QCoreApplication::quit(); });
    auto* accept = decisionButton("Accept", Tone::velmoraSuccess, [this] { m_model->accept(); });

    QWidget* page = group(column({new Label("License Agreement", Type::title2.bold()),
                                  {frame, 1},
                                  privacyNotes(m_model->privacyURL()),
                                  row({decline, {problem, 1}, accept}, {.spacing = 16})},
                                 {.spacing = 15, .margins = 20}));
    // Keeps the page from growing with a larger window; it can still get smaller.
    page->setMaximumSize(800, 640);
    setLayout(row({page}));

    m_model->load();
    observe(*m_model, this, [=, this] {
        const auto& html = m_model->html();
        // Filled only while the document is empty. The observer runs at later changes too, and
        // setting the text again would throw the reader back to the top.
        if (html && agreement->document()->isEmpty()) {
            agreement->setHtml(*html);
            agreement->setFocus();
        }
        agreement->setHidden(!html);
        spinner->setVisible(m_model->isLoading());
        // With no text and nothing loading, the symbol stands in for the agreement; during loading
        // the spinner does. Once there is a text, the symbol stays hidden whatever the loading
        // state.
        missing->setVisible(!html && !m_model->isLoading());
        problem->setText(m_model->problem());
        accept->setEnabled(m_model->canAccept());
    });
}

}
