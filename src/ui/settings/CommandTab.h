/// The Command tab of a settings window: an editor for a printer command, over the transcript of the replies.
#pragma once

#include <QWidget>

#include <memory>

namespace corvane {

class CommandConsole;

class CommandTab : public QWidget {
public:
    explicit CommandTab(std::shared_ptr<CommandConsole> console);

private:
    const std::shared_ptr<CommandConsole> m_console;
};

}
