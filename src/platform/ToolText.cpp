/*
 * Runs tools and picks labelled values out of text, where both single-value functions go through
 * `valuesAfter` and so trim and match alike.
 */
#include "platform/ToolText.h"

#include "core/Text.h"

namespace corvane::ToolText {

QString outputOf(ProcessRunner& tools, const QString& program, const QStringList& arguments, Duration timeout) {
    const ProcessResult result =
        tools.run({.program = program, .arguments = arguments, .timeout = timeout, .discardsErrorOutput = true});
    return result.end == ProcessResult::End::exited ? result.text() : QString();
}

QStringList valuesAfter(const QString& text, const QString& label) {
    QStringList values;
    for (const QString& line : nonEmptyLines(text)) {
        // Trimming before the match lets an indented line count: with the label "Port:", the line
        // "  Port: 80 " gives "80".
        if (const QString trimmed = trimmedBlanks(line); trimmed.startsWith(label))
            values.append(trimmedBlanks(trimmed.mid(label.size())));
    }
    return values;
}

std::optional<QString> firstValueAfter(const QString& text, const QString& label) {
    return unlessEmpty(valuesAfter(text, label).value(0));
}

std::optional<QString> lastValueAfter(const QString& text, const QString& label) {
    const QStringList values = valuesAfter(text, label);
    // Without a match the index is -1, for which `value` gives an empty string and so none.
    return unlessEmpty(values.value(values.size() - 1));
}

}
