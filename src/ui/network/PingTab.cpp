/*
 * Lets the user ping an address and read, copy or clear the transcript. The address, the running
 * state and the output live in the model: the controls call it, and each row's observer redraws
 * that row from it. No widget talks to another directly, save that Return in the address field
 * clicks the ping button.
 */
#include "ui/network/PingTab.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "ui/network/SheetFooter.h"
#include "ui/network/model/PingTabModel.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvane {

namespace {

Button* transcriptButton(const QString& title, const QString& symbol, const QString& tip,
                         std::function<void()> action) {
    auto* button = new Button(title, {.kind = Button::Kind::borderless, .symbol = symbol, .style = Type::caption},
                              std::move(action));
    setPlainToolTip(button, tip);
    return button;
}

}

// The hint quotes the system's own wording for a ping without an answer, so that the user can find
// the same words in the transcript.
PingTab::PingTab(std::shared_ptr<PingTabModel> model) : m_model(std::move(model)) {
    auto* hint =
        new Label(compose("Tip: a healthy reply means the printer is on the network at this IP. \"{}\" or "
                          "\"Destination Host Unreachable\" usually means the printer is offline, on a different IP, "
                          "or on a different subnet from this {}.",
                          SystemWords::here().pingSilence, SystemWords::here().computer),
                  Type::caption, Tone::secondary);
    setLayout(
        withFooter(column({makeAddressRow(), Gap{4}, makeTranscriptHeader(), {makeTranscript(), 1}, hint->wrapped()},
                          {.margins = sheetMargin}),
                   {closeButton([this] { m_model->dismiss(); }), stretch}));
}

QLayout* PingTab::makeAddressRow() {
    auto* address = new TextField(
        "e.g. 192.168.1.42", [this](const QString& text) { m_model->setPingIP(text); }, Type::body.monospaced());
    address->setAccessibleName("Printer IP Address");
    address->setFixedWidth(200);
    // One button both starts and cancels. It asks the model at the moment of the click instead of
    // trusting its own caption.
    auto* run = new Button({}, [this] {
        if (m_model->isPinging())
            m_model->stopPing();
        else
            m_model->startPing();
    });
    // Goes through the button and not straight to the model: Qt ignores `click` on a disabled
    // button, so Return does nothing while the address fails the check below.
    connect(address, &QLineEdit::returnPressed, run, &Button::click);

    observe(*m_model, this, [=, this] {
        const bool isPinging = m_model->isPinging();
        address->display(m_model->pingIP());
        // Locked during a run, so the field goes on showing the address being pinged.
        address->setEnabled(!isPinging);
        run->setText(isPinging ? "Cancel" : "Ping");
        run->setLook({.kind = isPinging ? Button::Kind::bordered : Button::Kind::primary});
        // A run can be cancelled whatever the address looks like; only a start needs one that
        // passes the check.
        run->setEnabled(isPinging || PingTabModel::looksLikeValidIP(m_model->pingIP()));
    });
    return row({new Label("Printer IP Address:", Type::callout.medium()), address, run, stretch});
}

QLayout* PingTab::makeTranscriptHeader() {
    auto* copied = new Label({}, Type::caption, Tone::velmoraSuccess);
    Button* copy =
        transcriptButton("Copy All", "doc.on.doc", "Copy the entire ping transcript to the clipboard.", [this] {
            // Takes the text from the model, so the whole transcript is copied whatever is
            // selected in the text area.
            QGuiApplication::clipboard()->setText(m_model->pingOutput());
            m_model->noteCopied();
        });
    Button* clear = transcriptButton("Clear", "xmark.circle", "Clear the ping output.", [this] { m_model->clear(); });

    observe(*m_model, this, [=, this] {
        // The label is emptied and not hidden, and the stretch before it takes up the change in
        // width, so the buttons stay in place.
        copied->setText(m_model->copiedFlash() ? "Copied!" : "");
        copy->setEnabled(!m_model->pingOutput().isEmpty());
        // Clearing waits for the end of the run, while copying is allowed as soon as there is
        // output.
        clear->setEnabled(!m_model->pingOutput().isEmpty() && !m_model->isPinging());
    });
    return row({new Label("Ping output", Type::callout.semibold()), stretch, copied, copy, clear});
}

QWidget* PingTab::makeTranscript() {
    auto* transcript = new TextArea({}, Type::caption.monospaced());
    transcript->setAccessibleName("Ping output");
    transcript->setPlaceholderText("Click Ping to send four ICMP echoes to the address above.");
    transcript->document()->setDocumentMargin(8);
    observe(*m_model, this, [=, this] { transcript->display(m_model->pingOutput()); });
    return transcript;
}

}
