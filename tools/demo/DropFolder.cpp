/*
 * Prints the documents that are dropped into a folder per queue, and files each by its outcome in
 * a subfolder there. `serve` makes one round and is meant to be called repeatedly: it follows the
 * jobs sent earlier, hands settled documents to `lp`, and tells of documents whose queue is
 * missing. A document stays where it was dropped while its job is open, and `m_jobs` keeps it from
 * being sent twice; moving it away ends its turn. The constructor files what an earlier run left,
 * and `end` files what is still open.
 */
#include "demo/DropFolder.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "demo/CupsJobs.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <iostream>

namespace corvane {

namespace {

/// A document that is still being copied in is left for the next look.
constexpr qint64 settledMilliseconds = 1000;

// Both lie inside the queue's own folder. The listings take files and not subfolders, so a filed
// document is not printed again.
const char printedFolder[] = "printed";
const char unprintedFolder[] = "not printed";

/// Printing it now would print what a person may have held back in a queue that the earlier run had stopped.
const char leftOverReason[] =
    "It was here when this run began: an earlier run ended before CUPS printed it, or it was dropped while no run was "
    "going. It is not printed unasked: drop it again to print it.";

void say(const QString& text) {
    std::cout << qPrintable(text) << std::endl;
}

using Queues = QList<std::pair<QString, QString>>;

/// By name, each with its device URI. Nothing when CUPS could not be asked.
std::optional<Queues> queuesOf(const testhost::Host& host) {
    // The name ends at the first colon, so those within the URI stay in the second group.
    static const QRegularExpression line(R"(^device for ([^:]+): (\S+)$)", QRegularExpression::MultilineOption);
    // The C locale keeps the listing in the words that the expression above and the check below
    // look for.
    const ProcessResult listing = host.run({"lpstat", "-v"}, {{"LC_ALL", "C"}});
    // With no queues it fails, saying so.
    if (!listing.succeeded() && !listing.text().contains("No destinations added"))
        return std::nullopt;
    Queues queues;
    for (const QRegularExpressionMatch& match : line.globalMatch(listing.text()))
        queues.append({match.captured(1), match.captured(2)});
    return queues;
}

/// Only documents that are in the folder itself: a link could hand out whatever the host's user may read.
QFileInfoList documentsIn(const QDir& folder) {
    return folder.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
}

/// Those that are not still being copied in.
QFileInfoList settledDocumentsIn(const QDir& folder) {
    // A document changed 400 ms ago is left alone; one changed 1.5 s ago is taken.
    const QDateTime settled = QDateTime::currentDateTime().addMSecs(-settledMilliseconds);
    QFileInfoList documents = documentsIn(folder);
    documents.removeIf([&](const QFileInfo& document) { return document.lastModified() >= settled; });
    return documents;
}

/// So that the person, who is not the host's user, may drop documents in and the host's user may move them on.
void openToAll(const QString& path) {
    // Set after the folder is made, since the process's umask may take permissions away from a new
    // folder.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

/// CUPS takes "." and ".." as queue names, and their folders would hand out documents from outside this one.
bool isFolderName(const QString& queue) {
    return queue != "." && queue != ".." && !queue.contains(u'/');
}

QString reasonFile(const QString& document) {
    return document + ".reason.txt";
}

/// A path in `folder` for the document `name` that holds neither another document nor another's reason: an earlier
/// one of the same name, from this run or another, stays as it was filed. "label.pdf", then "label (2).pdf", …
QString freePath(const QDir& folder, const QString& name) {
    const QFileInfo info(name);
    // Everything from the first dot on is kept as the suffix: "label.tar.gz" becomes "label
    // (2).tar.gz". A name without a dot gets just the number.
    const QString suffix = info.completeSuffix().isEmpty() ? QString() : '.' + info.completeSuffix();
    for (int number = 1;; ++number) {
        const QString path =
            folder.filePath(number == 1 ? name : compose("{} ({}){}", info.baseName(), number, suffix));
        if (!QFileInfo::exists(path) && !QFileInfo::exists(reasonFile(path)))
            return path;
    }
}

}

DropFolder::DropFolder(const QString& path, QString shownPath, const testhost::Host& host, const Clock& clock,
                       Duration patience)
    : m_folder(path), m_shownPath(std::move(shownPath)), m_host(host), m_clock(clock), m_patience(patience) {
    // Leftovers are filed before the first round, so what `serve` finds later was dropped during
    // this run.
    m_folder.mkpath(".");
    openToAll(m_folder.path());
    fileLeftOvers();
}

void DropFolder::fileLeftOvers() {
    // Goes by the folders and not by CUPS's queues, so documents for a queue that no longer exists
    // are filed too. They need not be settled either.
    for (const QString& queue : m_folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QFileInfo& document : documentsIn(QDir(m_folder.filePath(queue)))) {
            say(compose("{}: {} is from before this run, so it is not printed but moves into \"{}\": drop it again to "
                        "print it",
                        queue, document.fileName(), unprintedFolder));
            file(queue, document.filePath(), unprintedFolder, leftOverReason);
        }
    }
}

void DropFolder::serve() {
    // `follow` returns true when the job is done with. This comes before the sending, so that
    // documents whose jobs have ended are out of the folder before it is listed below.
    for (auto job = m_jobs.begin(); job != m_jobs.end();)
        job = follow(*job) ? m_jobs.erase(job) : job + 1;
    // When CUPS cannot be asked, nothing is sent in this round, and the documents stay for the
    // next.
    const std::optional<Queues> queues = queuesOf(m_host);
    for (const auto& [queue, uri] : queues.value_or(Queues())) {
        if (!isFolderName(queue))
            continue;
        if (!m_queues.contains(queue)) {
            // Remembered, so that the folder is made and the hint given once in a run.
            m_queues.insert(queue);
            m_folder.mkpath(queue);
            openToAll(m_folder.filePath(queue));
            say("To print a document of your own on the queue " + queue + " (" + uri + "), drop it into " +
                m_shownPath + "/" + queue);
        }
        for (const QFileInfo& document : settledDocumentsIn(QDir(m_folder.filePath(queue)))) {
            // The document of an open job is still in the folder, and without this check it would
            // be sent again each round. An overdue one has its new path in its job, so another
            // document dropped under the old name is sent.
            const bool isPrinting =
                std::ranges::any_of(m_jobs, [&](const Job& job) { return job.document == document.filePath(); });
            if (!isPrinting)
                print(queue, document);
        }
    }
    // After a failed listing no queue would seem to exist, and every document would be reported as
    // waiting.
    if (queues) {
        QStringList names;
        for (const auto& [queue, uri] : *queues)
            names.append(queue);
        tellWaiting(names);
    }
}

void DropFolder::end() {
    for (Job& job : m_jobs) {
        // One last look, which files by their real outcome the jobs that have ended since the last
        // round.
        if (follow(job))
            continue;
        const QString name = QFileInfo(job.document).fileName();
        say(compose("{}: {} not printed (job {}): the run ends before CUPS has said that it printed; drop it again "
                    "to print it",
                    job.queue, name, job.id));
        // A document that was overdue is already in this folder, and just its reason is written
        // anew.
        file(job.queue, job.document, unprintedFolder,
             compose("Job {} on {}: the run ended before CUPS said that it printed, and the job ended with the run's "
                     "CUPS, so it will not print. Drop it again to print it.",
                     job.id, job.queue));
    }
    m_jobs.clear();
}

void DropFolder::tellWaiting(const QStringList& queues) {
    QSet<QString> waiting;
    for (const QString& queue : m_folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (queues.contains(queue))
            continue;
        for (const QFileInfo& document : settledDocumentsIn(QDir(m_folder.filePath(queue)))) {
            // Also noted when it has been told before, because this set replaces the old one
            // below.
            waiting.insert(document.filePath());
            if (!m_toldWaiting.contains(document.filePath()))
                say(compose("{}: {} waits for the queue {}, which CUPS does not have (yet): it is printed once that "
                            "queue is made",
                            queue, document.fileName(), queue));
        }
    }
    // Holds just what waits now: a document that is gone for a round and then returns is told
    // again.
    m_toldWaiting = waiting;
}

void DropFolder::print(const QString& queue, const QFileInfo& document) {
    // The "--" ends the options, so that the path after it cannot be read as one.
    const ProcessResult result =
        m_host.run({"lp", "-d", queue, "-t", document.fileName(), "--", document.filePath()}, {{"LC_ALL", "C"}});
    const QString answer = result.text().trimmed();
    const auto job = result.succeeded() ? CupsJobs::jobOfLp(answer) : std::nullopt;
    // Without a job number there is nothing to follow. The document is moved away at once, or
    // every round would try it again.
    if (!job) {
        say(compose("{}: {} not sent: {}", queue, document.fileName(), answer));
        file(queue, document.filePath(), unprintedFolder, compose("lp did not take it: {}", answer));
        return;
    }
    say(compose("{}: {} sent as job {}; it moves on once CUPS has done with it", queue, document.fileName(), *job));
    // The patience is counted from here.
    m_jobs.append({queue, document.filePath(), *job, m_clock.steadyNow()});
}

bool DropFolder::follow(Job& job) {
    const SteadyTime now = m_clock.steadyNow();
    // The state is passed on even when CUPS could not be asked; `JobFiling::file` settles what
    // that means for the job.
    const JobFiling::Filing filing = JobFiling::file(CupsJobs::state(job.id, job.queue), now - job.since, m_patience);
    const QString name = QFileInfo(job.document).fileName();
    const QString why = compose("Job {} on {}: {}", job.id, job.queue, filing.reason);
    // A job that is let go and then held again is told as held again.
    if (filing.verdict != JobFiling::Verdict::held)
        job.isToldHeld = false;
    switch (filing.verdict) {
    case JobFiling::Verdict::waiting: return false;
    case JobFiling::Verdict::held:
        // Moved forward at each look while the job is held: after an hour's hold, the time counts
        // from the last look that found it held, and not from the sending.
        job.since = now; // The patience is for a job that CUPS is free to print.
        if (!job.isToldHeld)
            say(compose("{}: {} waits (job {}), as {}; it stays there until CUPS lets the job go", job.queue, name,
                        job.id, filing.reason));
        job.isToldHeld = true;
        return false;
    case JobFiling::Verdict::overdue:
        // Filed and told once, but the job is still followed, as it may yet print.
        if (!job.isFiledUnprinted) {
            say(compose("{}: {} not printed (job {}): {}", job.queue, name, job.id, filing.reason));
            // The job has to know the new path, or a later verdict would not find the document. If
            // it could not be filed, the old path stays.
            job.document = file(job.queue, job.document, unprintedFolder, why).value_or(job.document);
            job.isFiledUnprinted = true;
        }
        return false;
    case JobFiling::Verdict::printed:
        say(job.isFiledUnprinted ? compose("{}: {} printed after all (job {} completed), so it moves on into \"{}\"",
                                           job.queue, name, job.id, printedFolder)
                                 : compose("{}: {} printed (job {} completed)", job.queue, name, job.id));
        // Without a reason, so none is written. If the document was overdue, it moves over from
        // the other folder and its old reason is removed.
        file(job.queue, job.document, printedFolder);
        return true;
    case JobFiling::Verdict::notPrinted:
        say(compose("{}: {} not printed (job {}): {}", job.queue, name, job.id, filing.reason));
        // If it was overdue, it stays in place and the final reason replaces the earlier one.
        file(job.queue, job.document, unprintedFolder, why);
        return true;
    }
    return true;
}

// Returns the path where the document now lies, or nothing when it is gone. The outcome's folder
// is made when first needed.
std::optional<QString> DropFolder::file(const QString& queue, const QString& document, const QString& outcome,
                                        const QString& reason) {
    const QDir folder(m_folder.filePath(queue + "/" + outcome));
    folder.mkpath(".");
    openToAll(folder.path());
    const QString name = QFileInfo(document).fileName();
    // It is already there when it was filed as overdue and has now ended.
    const bool isThere = QFileInfo(document).absolutePath() == QFileInfo(folder.path()).absoluteFilePath();
    // For a document that is already there, `freePath` would find the document itself in the way
    // and choose "label (2).pdf".
    const QString moved = isThere ? document : freePath(folder, name);
    if (!isThere) {
        if (!QFile::exists(document))
            return std::nullopt;             // The person took it away.
        // Removed before the move. Left behind, it would lie there without its document and keep
        // the name from being free.
        QFile::remove(reasonFile(document)); // Its own, when it was told overdue.
        if (!QFile::rename(document, moved)) {
            say(queue + ": could not move " + name + " out of the way, so it is deleted");
            // Left in the queue's folder, it would be sent again once its job is no longer in the
            // list.
            QFile::remove(document);
            return std::nullopt;
        }
        if (const QString filedAs = QFileInfo(moved).fileName(); filedAs != name)
            say(compose("{}: {} goes into \"{}\" as {}, beside an earlier document of that name", queue, name, outcome,
                        filedAs));
    }
    // The reason takes the name as filed, such as "label (2).pdf.reason.txt". If it cannot be
    // written, that is told, but the document still counts as filed.
    if (!reason.isEmpty() && !Files::writeAtomically(reasonFile(moved), reason.toUtf8() + '\n'))
        say(queue + ": could not write why " + name + " was not printed beside it");
    return moved;
}

}
