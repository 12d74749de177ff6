// On a Linux desktop an application is known by its desktop entry.
#include "core/Files.h"
#include "core/ProcessRunner.h"
#include "core/Text.h"
#include "platform/WebBrowser.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace corvane {

namespace {

/// That of the entry itself, not of one of its further actions.
QString execLine(const QString& entry) {
    bool isMainGroup = false;
    // A further action has its own group with its own Exec line, so a line counts only while the
    // last group header seen was the main one. The first match wins, and an entry without one
    // gives an empty text.
    for (const QString& line : nonEmptyLines(entry)) {
        if (line.startsWith(u'['))
            isMainGroup = line.trimmed() == u"[Desktop Entry]";
        else if (isMainGroup && line.section(u'=', 0, 0).trimmed() == u"Exec")
            return line.section(u'=', 1).trimmed();
    }
    return {};
}

QStringList commandFor(const QString& exec, const QString& file) {
    QStringList command;
    bool namesFile = false;
    for (QString word : QProcess::splitCommand(exec)) {
        if (word.size() != 2 || !word.startsWith(u'%')) {
            command.append(word.replace("%%", "%"));
        } else if (const QChar code = word[1].toLower(); code == u'u' || code == u'f') {
            command.append(code == u'u' ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) : file);
            namesFile = true;
        }
    }
    // An entry without a code for the file still gets it as the last argument. An empty command
    // must stay empty, or the file itself would be taken for the program and open() could not
    // report the failure.
    if (!command.isEmpty() && !namesFile)
        command.append(file);
    return command;
}

}

std::optional<QString> WebBrowser::defaultApplication(ProcessRunner& processes) {
    return defaultApplicationFor(processes, "x-scheme-handler/https");
}

std::optional<QString> WebBrowser::defaultApplicationFor(ProcessRunner& processes, const QString& mimeType) {
    const ProcessResult answer = processes.run(
        {.program = "/usr/bin/xdg-mime", .arguments = {"query", "default", mimeType}, .discardsErrorOutput = true});
    const QString name = answer.text().trimmed();
    if (!answer.succeeded() || !Files::isPlainFileName(name))
        return std::nullopt;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
    return entry.isEmpty() ? std::nullopt : std::optional(entry);
}

Outcome WebBrowser::open(const QString& application, const QString& file) {
    // An entry that cannot be read counts as empty text, so it ends in the same failure as one
    // without an Exec line.
    const QStringList command = commandFor(execLine(QString::fromUtf8(Files::read(application).value_or(""))), file);
    if (command.isEmpty())
        return Outcome::failure(application + " names no program.");

    // Started detached, the browser outlives this object. Success means only that it started, not
    // that it showed the file.
    QProcess browser;
    browser.setProgram(command.first());
    browser.setArguments(command.sliced(1));
    browser.setStandardInputFile(QProcess::nullDevice());
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.setStandardErrorFile(QProcess::nullDevice());
    return browser.startDetached() ? Outcome::success() : Outcome::failure(browser.errorString());
}

}
