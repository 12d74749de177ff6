#include "endurance/Verdicts.h"

#include "core/Compose.h"
#include "core/Json.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace corvane::endurance {

namespace {

/// Each tag that a label carries, with the printer that printed it; and the printers' errors.
QMultiMap<QString, int> receivedTags(const Floor& floor, QStringList& strays) {
    static const QRegularExpression tagPattern(R"(^EJ\d{4}$)");
    QMultiMap<QString, int> tags;
    for (int station = 0; station < floor.stations().size(); ++station) {
        for (const sim::Label& label : floor.stations()[station].printer->labels()) {
            const QStringList found = label.texts.filter(tagPattern);
            if (found.size() == 1)
                tags.insert(found.first(), station);
            else if (!label.texts.filter(u"WARM").isEmpty())
                continue;
            else
                strays.append(
                    compose("{}: a label with {}", floor.stations()[station].transport, label.texts.join(u' ')));
        }
    }
    return tags;
}

/// CUPS's and the tool's job numbers, which would make every failure a reason of its own.
const QRegularExpression jobNumber(R"(\b(job \d+|[\w-]+-\d+)\b)", QRegularExpression::CaseInsensitiveOption);

QString describeJob(const Job& job, const Floor& floor, int labels) {
    return compose("{} via {} to {}: {} ({}), {} label(s)", job.tag(), job.route == Route::cups ? "CUPS" : "IPP",
                   floor.stations()[job.station].transport,
                   job.outcome == Outcome::printed ? "printed"
                   : job.outcome == Outcome::kept  ? "kept"
                                                   : "failed",
                   job.detail, labels);
}

}

QList<Verdict> judgeJobs(const QList<Job>& jobs, const Floor& floor) {
    QStringList strays;
    const QMultiMap<QString, int> tags = receivedTags(floor, strays);
    Verdict printed{"No job reported as printed is missing"};
    Verdict others{"Every other job failed or is kept; none printed twice"};
    int reportedPrinted = 0, failed = 0, kept = 0, failedButPrinted = 0, keptButPrinted = 0, resentOverLE = 0;
    QMap<QString, int> byRoute;
    QMap<QString, int> failures; // By route and reason, the job numbers taken out.
    for (const Job& job : jobs) {
        const QList<int> where = tags.values(job.tag());
        const int labels = int(where.size());
        const QString station = floor.stations()[job.station].transport;
        ++byRoute[compose("{} {}", job.route == Route::cups ? "CUPS" : "IPP ", station)];
        if (where.count(job.station) != labels)
            printed.lines.append("on the wrong printer: " + describeJob(job, floor, labels));
        if (labels > 1 && station == "ble") {
            ++resentOverLE;
            others.lines.append("resent over LE after a broken link: " + describeJob(job, floor, labels));
        } else if (labels > 1) {
            others.lines.append("printed twice: " + describeJob(job, floor, labels));
        }
        switch (job.outcome) {
        case Outcome::printed:
            ++reportedPrinted;
            if (labels == 0)
                printed.lines.append("missing: " + describeJob(job, floor, labels));
            break;
        case Outcome::failed:
            ++failed;
            failedButPrinted += labels > 0;
            ++failures[compose("{} {}: {}", job.route == Route::cups ? "CUPS" : "IPP ", station,
                               QString(job.detail).remove(jobNumber).simplified())];
            break;
        case Outcome::kept:
            ++kept;
            keptButPrinted += labels > 0;
            break;
        case Outcome::pending: others.lines.append("never sent: " + describeJob(job, floor, labels)); break;
        }
    }
    printed.holds = printed.lines.isEmpty();
    // A job cut by a pulled cable is the printer's note, not a fault: its client was told it failed.
    const auto isFault = [](const QString& line) { return !line.startsWith("resent over LE"); };
    others.holds = std::ranges::none_of(others.lines, isFault) && strays.isEmpty();
    others.lines += strays;
    QStringList noted;
    for (const Station& station : floor.stations()) {
        for (const QString& error : station.printer->errors())
            noted.append(compose("the {} printer noted: {}", station.transport, error));
    }
    printed.lines.prepend(compose("{} of {} jobs reported printed; {} labels with a job's number arrived",
                                  reportedPrinted, jobs.size(), tags.size()));
    others.lines.prepend(compose("{} failed ({} of them printed all the same), {} kept by CUPS ({} printed), {} resent "
                                 "over LE",
                                 failed, failedButPrinted, kept, keptButPrinted, resentOverLE));
    for (const auto& [reason, count] : failures.asKeyValueRange())
        others.lines.insert(1, compose("  failed {} times: {}", count, reason));
    others.lines += noted;
    for (const auto& [route, count] : byRoute.asKeyValueRange())
        printed.lines.insert(1, compose("  {}: {} jobs", route, count));
    return {printed, others};
}

Verdict judgeStateFiles(const Paths& paths) {
    Verdict verdict{"All state files still decode"};
    int files = 0;
    for (const QString& folder : {paths.support, paths.spool}) {
        QDirIterator each(folder, {"*.json"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (each.hasNext()) {
            const QString path = each.next();
            ++files;
            if (Json::readFile(path).isUndefined())
                verdict.lines.append("does not decode: " + path);
        }
    }
    verdict.holds = verdict.lines.isEmpty();
    QDirIterator leftovers(paths.spool, QDir::Files | QDir::Hidden);
    QStringList stranded;
    while (leftovers.hasNext()) {
        const QString name = QFileInfo(leftovers.next()).fileName();
        if (!name.endsWith(".json") && !name.startsWith(u'.'))
            stranded.append(name);
    }
    verdict.lines.prepend(compose("{} JSON files read; left in the spool: {}", files,
                                  stranded.isEmpty() ? "nothing" : stranded.join(", ")));
    return verdict;
}

}
