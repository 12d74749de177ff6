#include "demo/DropFolder.h"

#include <QDateTime>
#include <QRegularExpression>

#include <iostream>

namespace corvane {

namespace {

/// A document that is still being copied in is left for the next look.
constexpr qint64 settledMilliseconds = 1000;

const char printedFolder[] = "printed";
const char unprintedFolder[] = "not printed";

void say(const QString& text) {
    std::cout << qPrintable(text) << std::endl;
}

/// By name, each with its device URI.
QList<std::pair<QString, QString>> queuesOf(const testhost::Host& host) {
    static const QRegularExpression line(R"(^device for ([^:]+): (\S+)$)", QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> queues;
    const QString listing = host.run({"lpstat", "-v"}, {{"LC_ALL", "C"}}).text();
    for (const QRegularExpressionMatch& match : line.globalMatch(listing))
        queues.append({match.captured(1), match.captured(2)});
    return queues;
}

/// So that the person, who is not the host's user, may drop documents in and the host's user may move them on.
void openToAll(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

/// CUPS takes "." and ".." as queue names, and their folders would hand out documents from outside this one.
bool isFolderName(const QString& queue) {
    return queue != "." && queue != ".." && !queue.contains(u'/');
}

}

DropFolder::DropFolder(const QString& path, QString shownPath, const testhost::Host& host)
    : m_folder(path), m_shownPath(std::move(shownPath)), m_host(host) {
    m_folder.mkpath(".");
    openToAll(m_folder.path());
}

void DropFolder::serve() {
    for (const auto& [queue, uri] : queuesOf(m_host)) {
        if (!isFolderName(queue))
            continue;
        if (!m_queues.contains(queue)) {
            m_queues.insert(queue);
            m_folder.mkpath(queue);
            openToAll(m_folder.filePath(queue));
            say("To print a document of your own on the queue " + queue + " (" + uri + "), drop it into " +
                m_shownPath + "/" + queue);
        }
        const QDir folder(m_folder.filePath(queue));
        const QDateTime settled = QDateTime::currentDateTime().addMSecs(-settledMilliseconds);
        // Only documents that are in the folder itself: a link could hand out whatever the host's user may read.
        for (const QFileInfo& document : folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
            if (document.lastModified() < settled)
                print(queue, document);
        }
    }
}

void DropFolder::print(const QString& queue, const QFileInfo& document) {
    const ProcessResult result =
        m_host.run({"lp", "-d", queue, "-t", document.fileName(), "--", document.filePath()}, {{"LC_ALL", "C"}});
    const QString answer = result.text().trimmed();
    say(queue + ": " + document.fileName() + (result.succeeded() ? " sent: " : " not sent: ") + answer);

    const QString outcome = result.succeeded() ? printedFolder : unprintedFolder;
    QDir folder = document.dir();
    folder.mkpath(outcome);
    openToAll(folder.filePath(outcome));
    const QString moved = folder.filePath(outcome + "/" + document.fileName());
    QFile::remove(moved);
    if (!QFile::rename(document.filePath(), moved)) {
        say(queue + ": could not move " + document.fileName() + " out of the way, so it is deleted");
        QFile::remove(document.filePath());
    }
}

}
