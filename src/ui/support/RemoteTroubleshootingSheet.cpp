#include "ui/support/RemoteTroubleshootingSheet.h"

#include "ui/support/model/SessionTexts.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/model/ViewModel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace corvane {

namespace {

constexpr char unavailable[] = "Live Diagnostics needs the maker's support service, and none is configured on this "
                               "computer (the [services] section of corvane.conf). Nothing is shared.";

/// A check box's title that can take several lines.
class CheckBoxTitle : public Label {
public:
    CheckBoxTitle(QCheckBox* box, const QString& title) : Label(title), m_box(box) {
        box->setAccessibleName(title);
        wrapped();
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { m_box->click(); }

private:
    QCheckBox* m_box;
};

QLayout* titled(QCheckBox* box, const QString& title) {
    return row({{box, Qt::AlignTop}, {new CheckBoxTitle(box, title), 1}});
}

constexpr char purpose[] = "While you're talking with Velmora Support — by phone or live chat — this opens a live view "
                           "of your app and printer so the agent can see what's happening and try fixes with you. ";
constexpr char consentRule[] = "Nothing is shared until you tick both boxes below. You can stop sharing any time.";
constexpr char noConsentPossible[] = "No support service is configured on this computer, so nothing can be shared "
                                     "and the boxes below cannot be ticked.";

/// A session that began before the service went away still runs, and its consents can still be taken back.
bool canShare(const RemoteTroubleshootingState& state) {
    return state.isAvailable() || state.session().currentCode.has_value();
}

/// Without a support service nothing can be started, so the window says that rather than how to start.
SessionTexts textsOf(const RemoteTroubleshootingState& state) {
    if (!canShare(state))
        return {"Not available", Tone::gray, {}, unavailable};
    return textsOf(state.session(), state.transcript());
}

}

RemoteTroubleshootingSheet::RemoteTroubleshootingSheet(RemoteTroubleshootingState& state) : m_state(state) {
    state.beginUse();
    setWindowTitle("Share Live Diagnostics");
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* error = (new Label({}, Type::caption, Tone::red))->wrapped();
    // Closing changes nothing in the session, so it needs no confirmation; Escape does the same.
    auto* close = new Button("Close", {}, [this] { this->close(); });
    setLayout(column({header(),
                      consents(),
                      controls(),
                      error,
                      autoApproveBanner(),
                      codePanel(),
                      {transcriptPanel(), 1},
                      row({stretch, close})},
                     {.spacing = 14, .margins = 24}));
    observe(state, this, [&state, error] { error->showText(state.session().lastError.value_or(QString())); });
    setMinimumSize(540, 620);
    resize(600, 620);
}

void RemoteTroubleshootingSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void RemoteTroubleshootingSheet::showEvent(QShowEvent* event) {
    Logger::info("LiveDiagWindow", "Window appeared on screen.");
    QWidget::showEvent(event);
}

QLayout* RemoteTroubleshootingSheet::header() {
    auto* status = new Label({}, Type::caption.semibold(), Tone::onAccent);
    auto* pill = new Card(row({status}, {.margins = {10, 3}}));
    observe(m_state, this, [=, this] {
        const SessionTexts texts = textsOf(m_state);
        status->setText(texts.pill);
        pill->setLook({.fill = texts.pillTone, .outlineOpacity = 0, .radius = 10});
    });
    return row({new Label(windowTitle(), Type::title2.semibold()), {pill, Qt::AlignVCenter}, stretch}, {.spacing = 10});
}

QWidget* RemoteTroubleshootingSheet::consents() {
    auto* explanation = new Label({}, Type::callout, Tone::secondary);
    auto* logs = new QCheckBox;
    auto* commands = new QCheckBox;
    for (const QCheckBox* box : {logs, commands})
        connect(box, &QCheckBox::clicked, this,
                [=, this] { m_state.setConsents(logs->isChecked(), commands->isChecked()); });

    QWidget* block = group(column(
        {explanation->wrapped(),
         titled(logs, "Share what this app is doing right now (helps support see the same thing you're seeing)"),
         titled(commands, "Let support try printer settings and tests on your printer (you'll be asked to approve each "
                          "one before it runs)")},
        {.spacing = 10}));
    observe(m_state, this, [=, this] {
        explanation->setText(purpose + QString(canShare(m_state) ? consentRule : noConsentPossible));
        logs->setChecked(m_state.session().consentSendLogs);
        commands->setChecked(m_state.session().consentRemoteCommands);
        block->setEnabled(m_state.canChangeConsents());
    });
    return block;
}

QLayout* RemoteTroubleshootingSheet::controls() {
    auto* start = new Button({}, {.kind = Button::Kind::primary}, [this] { m_state.generateAccessCode(); });
    auto* stop = new Button("Stop Sharing", {.kind = Button::Kind::primary, .tone = Tone::red},
                            [this] { m_state.disconnectSession(); });
    observe(m_state, this, [=, this] {
        const SupportSession& session = m_state.session();
        start->setText(session.isGenerating ? "Starting…" : "Start Live Diagnostics");
        start->showSpinner(session.isGenerating);
        start->setEnabled(m_state.canStart());
        stop->setEnabled(session.currentCode.has_value());
    });
    return row({start, stop, stretch}, {.spacing = 12});
}

QWidget* RemoteTroubleshootingSheet::autoApproveBanner() {
    auto* detail = new Label("Further printer commands will be applied without asking. Click 'Ask me again' to revert.",
                             Type::caption, Tone::secondary);
    auto* banner = new Banner(
        CardLook::tinted(Tone::orange, 0.12),
        column({new Label("Auto-approve is ON for this session", Type::callout.semibold()), detail->wrapped()},
               {.spacing = 2}),
        row({new Button("Ask me again", {.style = Type::callout}, [this] { m_state.revokeAutoApprove(); })}),
        "exclamationmark.shield.fill");
    banner->setParent(this);
    observe(m_state, this, [=, this] { banner->setHidden(!m_state.consent.autoApproveCommands()); });
    return banner;
}

QWidget* RemoteTroubleshootingSheet::codePanel() {
    auto* code = (new Label({}, TextStyle{44}.bold().monospaced(), Tone::velmoraPrimary))->selectable();
    auto* copy =
        new Button("Copy", {.symbol = "doc.on.doc"}, [code] { QGuiApplication::clipboard()->setText(code->text()); });
    auto* help = (new Label({}, Type::caption, Tone::secondary))->wrapped();
    QWidget* panel = group(column({divider(), Gap{4}, new Label("Share this code with support:", Type::headline),
                                   row({code, {copy, Qt::AlignVCenter}, stretch}, {.spacing = 16}), help},
                                  {.spacing = 4}));
    panel->setParent(this);
    observe(m_state, this, [=, this] {
        const auto& current = m_state.session().currentCode;
        panel->setHidden(!current);
        code->setText(current.value_or(QString()));
        help->setText(textsOf(m_state).statusHelpText);
    });
    return panel;
}

QLayout* RemoteTroubleshootingSheet::transcriptPanel() {
    auto* clear =
        new Button("Clear", {.symbol = "trash", .style = Type::callout}, [this] { m_state.clearTranscript(); });
    setPlainToolTip(clear, "Erase the activity log shown below. Doesn't affect the connection.");
    auto* transcript = new TextArea({}, Type::caption.monospaced());
    transcript->setAccessibleName("Activity log");
    observe(m_state, this, [=, this] { transcript->display(textsOf(m_state).transcriptDisplayText); });
    return column({row({stretch, clear}), {transcript, 1}}, {.spacing = 4});
}

}
