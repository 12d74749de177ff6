#include "platform/PosixPrintSystem.h"

#include "core/Text.h"
#include "platform/ToolText.h"

namespace corvane {

namespace {

/// For a POSIX extended expression, in which a backslash before an ordinary character is not defined.
QString literally(const QString& text) {
    QString pattern;
    for (const QChar character : text) {
        if (QStringView(uR"(\.[]()*+?{}|^$)").contains(character))
            pattern += u'\\';
        pattern += character;
    }
    return pattern;
}

}

std::optional<QByteArray> PosixPrintSystem::generatePPD(const QString& uri, Duration timeout) const {
    if (uri.isEmpty() || uri.startsWith(u'-'))
        return std::nullopt;
    const ProcessResult result = m_tools.run({.program = m_dialect.ppdGenerator,
                                              .arguments = QStringList(uri) + m_dialect.argumentsAfterURI,
                                              .timeout = timeout,
                                              .discardsErrorOutput = true});
    if (!result.succeeded() || !result.output.startsWith("*PPD-Adobe"))
        return std::nullopt;
    return result.output;
}

BackendRelease PosixPrintSystem::endUSBBackend(const QString& serial) {
    if (serial.trimmed().isEmpty() || hasControlCharacter(serial))
        return {};
    // The bus may report the serial with a prefix, but one that goes on after it is another printer's.
    const QString pattern = m_dialect.usbBackendPattern + literally(serial) + "([& ]|$)";
    const ProcessResult result = m_tools.run({.program = "/usr/bin/pkill", .arguments = {"-TERM", "-f", pattern}});
    return {.pattern = pattern, .exitCode = result.exitCode, .output = result.text().trimmed()};
}

QStringList PosixPrintSystem::printingProcesses() const {
    QStringList lines = nonEmptyLines(ToolText::outputOf(m_tools, "/bin/ps", {"-ax", "-o", "pid,user,comm"}));
    lines.removeIf([](const QString& line) {
        return !line.contains("cups", Qt::CaseInsensitive) && !line.contains("talvorin", Qt::CaseInsensitive);
    });
    return lines;
}

}
