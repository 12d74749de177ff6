#include "ui/settings/CommandTab.h"

#include "ui/settings/model/CommandConsole.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvane {

CommandTab::CommandTab(std::shared_ptr<CommandConsole> console) : m_console(std::move(console)) {
    auto* editor = new TextArea([this](const QString& text) { m_console->setCommandText(text); });
    editor->setAccessibleName("Send Commands");
    editor->setFixedHeight(120);
    auto* transcript = new TextArea;
    transcript->setAccessibleName("Result");

    auto* send = new Button({}, {.kind = Button::Kind::primary}, [this] { m_console->send(); });
    auto* copy = new Button("Copy", [this] { QGuiApplication::clipboard()->setText(m_console->commandResult()); });
    auto* clear = new Button("Clear", [this] { m_console->clear(); });

    setLayout(column({new Label("Send Commands", Type::headline),
                      editor,
                      row({send, stretch, copy, clear}),
                      new Label("Result:", Type::callout.semibold()),
                      {transcript, 1}},
                     {.spacing = 10, .margins = 16}));

    observe(*m_console, this, [=, this] {
        const bool isSending = m_console->isSendingCommand();
        editor->display(m_console->commandText());
        transcript->display(m_console->commandResult());
        send->setText(isSending ? "Sending…" : "Send Command");
        send->showSpinner(isSending);
        send->setEnabled(!isSending);
        for (Button* button : {copy, clear})
            button->setEnabled(!m_console->commandResult().isEmpty());
    });
}

}
