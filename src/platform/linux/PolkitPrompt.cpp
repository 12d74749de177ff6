#include "platform/linux/PolkitPrompt.h"

namespace corvane {

ProcessResult PolkitPrompt::run(const QString& program, const QStringList& arguments) {
    // The internal agent would ask on a terminal that nobody is looking at.
    return m_tools.run({.program = "/usr/bin/pkexec",
                        .arguments = QStringList{"--disable-internal-agent", program} + arguments,
                        .timeout = patience});
}

}
