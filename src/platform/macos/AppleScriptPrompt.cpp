#include "platform/macos/AppleScriptPrompt.h"

namespace corvane {

namespace {

// The script never changes: it gets the command as its own arguments and quotes each for the shell.
constexpr char script[] = R"(on run theArguments
set theCommand to ""
repeat with theArgument in theArguments
set theCommand to theCommand & quoted form of (theArgument as text) & " "
end repeat
do shell script theCommand with administrator privileges
end run)";

}

ProcessResult AppleScriptPrompt::run(const QString& program, const QStringList& arguments) {
    return m_tools.run({.program = "/usr/bin/osascript",
                        .arguments = QStringList{"-e", script, "--", program} + arguments,
                        .timeout = patience});
}

}
