#include "endurance/Verdicts.h"

#include "core/Compose.h"
#include "core/Json.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

namespace corvane::endurance {

namespace {

struct Stray {
    int station;
    QStringList texts;
};

/// Each tag that a label carries, with the printer that printed it; and the labels that carry none.
QMultiMap<QString, int> receivedTags(const Floor& floor, QList<Stray>& strays) {
    static const QRegularExpression tagPattern(R"(^EJ\d{4}$)");
    QMultiMap<QString, int> tags;
    for (int station = 0; station < floor.stations().size(); ++station) {
        for (const sim::Label& label : floor.stations()[station].printer->labels()) {
            const QStringList found = label.texts.filter(tagPattern);
            if (found.size() == 1)
                tags.insert(found.first(), station);
            else if (label.texts.filter(u"WARM").isEmpty())
                strays.append({station, label.texts});
        }
    }
    return tags;
}

/// cupsd's runs of jobs through its text filter. Every client sends raw ZPL, so each such run is a job that a killed
/// cupsd had not yet saved: the next one loads it again without its raw type and "prints" its source as text, a label
/// without any text, in place of the job's own. cupsd hands out a killed one's job numbers again, so each run belongs
/// to the queue that the latest job of its number was queued on.
struct TextRuns {
    QMap<QString, int> byQueue;
    QSet<QString> jobs; // "<queue> <CUPS job id>"

    explicit TextRuns(const QString& cupsLog) {
        static const QRegularExpression queued(R"re(\[Job (\d+)\] Queued on "([^"]+)")re");
        static const QRegularExpression textRun(R"(\[Job (\d+)\] Started filter \S*/texttopdf )");
        QMap<QString, QString> queueOfJob;
        for (const QString& line : cupsLog.split(u'\n')) {
            if (const auto match = queued.match(line); match.hasMatch()) {
                queueOfJob[match.captured(1)] = match.captured(2);
            } else if (const auto run = textRun.match(line); run.hasMatch()) {
                const QString queue = queueOfJob.value(run.captured(1));
                ++byQueue[queue];
                jobs.insert(queue + u' ' + run.captured(1));
            }
        }
    }
};

/// CUPS's and the tool's job numbers, which would make every failure a reason of its own.
const QRegularExpression jobNumber(R"(\b(job \d+|[\w-]+-\d+)\b)", QRegularExpression::CaseInsensitiveOption);

QString describeJob(const Job& job, const Floor& floor, int labels) {
    static const QMap<Outcome, QString> names{{Outcome::pending, "not sent"},
                                              {Outcome::printed, "printed"},
                                              {Outcome::failed, "failed"},
                                              {Outcome::kept, "kept"},
                                              {Outcome::lost, "lost by cupsd"}};
    return compose("{} via {} to {}: {} ({}), {} of {} label(s)", job.tag(), job.route == Route::cups ? "CUPS" : "IPP",
                   floor.stations()[job.station].transport, names.value(job.outcome), job.detail, labels, job.labels);
}

/// Whether cupsd's log shows the job of that number ended (aborted or completed) before a user cancelled it: a killed
/// cupsd that had not saved its end loads it again and sends it on, while its client heard the first end and keeps it.
/// A number that cupsd hands out again is another job from its "Queued on" on.
bool endedBeforeItsCancel(const QString& cupsLog, int cupsJob) {
    const QString tag = compose("[Job {}] ", cupsJob);
    bool hasEnded = false;
    for (const QString& line : cupsLog.split(u'\n')) {
        if (!line.contains(tag))
            continue;
        if (line.contains(u"Queued on"))
            hasEnded = false;
        else if (line.contains(u"Job aborted") || line.contains(u"Job completed"))
            hasEnded = true;
        else if (line.contains(u"Canceled by"))
            return hasEnded;
    }
    return false;
}

/// A cancel stops the printing: CUPS shows the job canceled, and no more of it comes out than had by then. Over
/// Bluetooth the spool takes a job whole and nothing stops it between labels, so a job that CUPS had handed on may
/// still come out, once.
Verdict judgeCancels(const QList<Job>& jobs, const QMultiMap<QString, int>& tags, const Floor& floor,
                     const FaultsSeen& faults, const QMap<int, int>& cupsIds, const QString& cupsLog) {
    Verdict verdict{"A job cancelled by its user ends canceled and prints no more (over Bluetooth, once at most)"};
    int canceled = 0, printedOn = 0, wholeOverBluetooth = 0, endedBefore = 0;
    for (const auto& [title, labelsThen] : faults.cancelled.asKeyValueRange()) {
        const auto job = std::ranges::find(jobs, title, &Job::tag);
        if (job == jobs.end())
            continue;
        const int labels = int(tags.count(title));
        const auto cupsJob = cupsIds.constFind(job->number - 1);
        const bool hadEnded = cupsJob != cupsIds.cend() && endedBeforeItsCancel(cupsLog, *cupsJob);
        const bool isCanceled = job->outcome == Outcome::failed && (job->detail.endsWith(" canceled") || hadEnded);
        const QString transport = floor.stations()[job->station].transport;
        const bool isBluetooth = transport == u"bt" || transport == u"ble";
        const int allowed = isBluetooth ? job->labels : labelsThen;
        canceled += isCanceled && !hadEnded;
        endedBefore += hadEnded;
        printedOn += labels > allowed;
        wholeOverBluetooth += isBluetooth && labels > labelsThen && labels <= allowed;
        if (!isCanceled)
            verdict.lines.append("not shown canceled: " + describeJob(*job, floor, labels));
        if (labels > allowed)
            verdict.lines.append(compose("printed on after its cancel ({} label(s) then): {}", labelsThen,
                                         describeJob(*job, floor, labels)));
    }
    verdict.holds = verdict.lines.isEmpty();
    verdict.lines.prepend(compose("{} cancelled while CUPS sent them: {} shown canceled, {} ended before by CUPS (and "
                                  "sent on by a killed cupsd), {} printed more afterwards, {} came out once over "
                                  "Bluetooth after the cancel",
                                  faults.cancelled.size(), canceled, endedBefore, printedOn, wholeOverBluetooth));
    return verdict;
}

}

QList<Verdict> judgeJobs(const QList<Job>& jobs, const QMap<int, int>& cupsIds, const Floor& floor,
                         const QString& cupsLog, const FaultsSeen& faults) {
    TextRuns textRuns(cupsLog);
    const auto wasRerunAsText = [&](const Job& job) {
        const auto id = cupsIds.constFind(job.number - 1);
        return id != cupsIds.cend() &&
               textRuns.jobs.contains(compose("{} {}", floor.stations()[job.station].queue, *id));
    };
    QList<Stray> strays;
    const QMultiMap<QString, int> tags = receivedTags(floor, strays);
    Verdict printed{"No job reported as printed is missing or cut short"};
    Verdict others{"Every other job failed or is kept unprinted; none printed twice"};
    int reportedPrinted = 0, failed = 0, kept = 0, lost = 0, failedButPrinted = 0, keptButPrinted = 0,
        lostButPrinted = 0;
    QMap<QString, int> byRoute;
    QMap<QString, int> failures; // By route and reason, the job numbers taken out.
    struct Struck {
        int jobs = 0, again = 0, fewer = 0;
    };
    QMap<QString, Struck> struck; // By fault, the jobs that CUPS was sending then.
    for (const Job& job : jobs) {
        const QList<int> where = tags.values(job.tag());
        const int labels = int(where.size());
        const QString station = floor.stations()[job.station].transport;
        ++byRoute[compose("{} {}", job.route == Route::cups ? "CUPS" : "IPP ", station)];
        if (where.count(job.station) != labels)
            printed.lines.append("on the wrong printer: " + describeJob(job, floor, labels));
        const QStringList under = faults.underWay.values(job.tag());
        for (const QString& fault : under) {
            Struck& by = struck[fault];
            ++by.jobs;
            by.again += labels > job.labels;
            by.fewer += labels < job.labels;
        }
        if (labels > job.labels)
            others.lines.append(compose("printed again: {}{}", describeJob(job, floor, labels),
                                        under.isEmpty() ? QString() : " — under way when " + under.join(", ")));
        switch (job.outcome) {
        case Outcome::printed:
            ++reportedPrinted;
            if (labels == 0 && job.route == Route::cups && wasRerunAsText(job))
                printed.lines.append("rerun as text by cupsd in place of its own: " + describeJob(job, floor, labels));
            else if (labels == 0)
                printed.lines.append("missing: " + describeJob(job, floor, labels));
            else if (labels < job.labels)
                printed.lines.append("cut short: " + describeJob(job, floor, labels));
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
            // Its queue, once resumed by anyone, would send it again from its start.
            if (labels > 0)
                others.lines.append("kept by CUPS after its labels came out: " + describeJob(job, floor, labels));
            break;
        case Outcome::lost:
            ++lost;
            lostButPrinted += labels > 0;
            break;
        case Outcome::pending: others.lines.append("never sent: " + describeJob(job, floor, labels)); break;
        }
    }
    const auto isCupsRerun = [](const QString& line) { return line.startsWith("rerun as text by cupsd"); };
    printed.holds = std::ranges::all_of(printed.lines, isCupsRerun);
    // cupsd's own reruns of a job that it had not saved explain as many labels without text, and no more.
    int rerunByCups = 0;
    for (const Stray& stray : strays) {
        const Station& station = floor.stations()[stray.station];
        if (stray.texts.isEmpty() && textRuns.byQueue[station.queue] > 0) {
            --textRuns.byQueue[station.queue];
            ++rerunByCups;
            others.lines.append(compose("a job rerun as text by cupsd after it was killed: a label without text "
                                        "at the {} printer",
                                        station.transport));
        } else {
            others.lines.append(compose("{}: a label with {}", station.transport, stray.texts.join(u' ')));
        }
    }
    // A job cut by a pulled cable is the printer's note, not a fault: its client was told it failed.
    const auto isFault = [](const QString& line) { return !line.startsWith("a job rerun as text by cupsd"); };
    others.holds = std::ranges::none_of(others.lines, isFault);
    QStringList noted;
    for (const Station& station : floor.stations()) {
        for (const QString& error : station.printer->errors())
            noted.append(compose("the {} printer noted: {}", station.transport, error));
    }
    printed.lines.prepend(compose("{} of {} jobs reported printed; {} labels with a job's number arrived",
                                  reportedPrinted, jobs.size(), tags.size()));
    others.lines.prepend(
        compose("{} failed ({} of them printed all the same), {} kept by CUPS ({} printed), {} lost by "
                "a killed cupsd ({} printed), {} labels of jobs rerun as text by cupsd",
                failed, failedButPrinted, kept, keptButPrinted, lost, lostButPrinted, rerunByCups));
    for (const auto& [reason, count] : failures.asKeyValueRange())
        others.lines.insert(1, compose("  failed {} times: {}", count, reason));
    for (const auto& [fault, by] : struck.asKeyValueRange())
        others.lines.insert(1, compose("  {} job(s) under way when {}: {} printed again, {} with fewer labels", by.jobs,
                                       fault, by.again, by.fewer));
    others.lines += noted;
    for (const auto& [route, count] : byRoute.asKeyValueRange())
        printed.lines.insert(1, compose("  {}: {} jobs", route, count));
    return {printed, others, judgeCancels(jobs, tags, floor, faults, cupsIds, cupsLog)};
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
