#include "filter-sweep/Agreement.h"

#include "filter-sweep/StreamMaker.h"
#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/firmware/ConfigReport.h"
#include "share/RawCommandFilter.h"
#include "share/RawSetup.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace corvane::sweep {

namespace {

const QByteArray parserReset = "\x1b!exit\r\n";

/// A printer with every network that a neighbour could set up.
sim::Identity everyNetwork() {
    sim::Identity identity = sim::Identity::ethernet();
    identity.wifiMac = sim::Identity::wifi().wifiMac;
    identity.bluetoothMac = sim::Identity::bluetoothClassic().bluetoothMac;
    return identity;
}

/// What the printer had before, other than the factory's, in each part: so that a reset to it shows too.
void prime(sim::SimulatedPrinter& printer) {
    printer.change([](sim::PrinterState& state) {
        sim::Settings& settings = state.settings;
        settings.speed = 3;
        settings.density = 11;
        settings.postPrint = sim::PostPrint::cut;
        settings.direction = 1;
        settings.codePage = "1252";
        settings.country = "044";
        settings.sensor = sim::Sensor::blackMark;
        settings.blackMarkInches = 0.12;
        settings.gapInches = 30 / 203.2; // In whole dots, as the printer keeps it.
        settings.paperInches = {2, 1};
        settings.reference = {8, 8};
        settings.feedLimitDots = 1000;
        settings.ribbon = true;
        settings.headSensor = false;
        settings.reprint = false;
        settings.gapIntensity = 3;
        settings.blackMarkIntensity = 3;
        settings.continuousIntensity = 3;
        settings.zpl = {{"^MM", "C"}, {"~SD", "22"}, {"^LH", "4,4"}, {"^JM", "B"}};
        settings.zplSaved = {{"^MM", "C"}};
        state.ethernet.dhcp = false;
        state.ethernet.staticAddress = "10.1.1.5";
        state.files = {{"KEEP.BAS", {"CLS\r\n", true}}, {"LOGO.BMP", {"BM", false}}};
    });
    std::ignore = printer.exchange("~DGR:KEEP.GRF,2,1,FFFF\r\n");
    printer.forget();
}

/// All that the printer shows of itself, apart from what printing labels counts.
struct Snapshot {
    sim::PrinterState state;
    QStringList report;
    QByteArrayList graphics;
    QByteArrayList firmwareImages;
    int sheets = 0;
    bool awaitsImageBytes = false;

    explicit Snapshot(const sim::SimulatedPrinter& printer)
        : state(printer.state()),
          graphics(printer.storedGraphics()),
          firmwareImages(printer.firmwareImages()),
          sheets(int(printer.sheets().size())),
          awaitsImageBytes(printer.awaitsImageBytes()) {
        state.labelsPrinted = 0;
        for (const QString& line : QString::fromUtf8(sim::configReport(printer.identity(), state)).split("\r\n")) {
            if (!line.startsWith("Label Milage") && !line.startsWith("Dot Milage"))
                report.append(line);
        }
    }
};

/// The report's lines that changed, came or went, as "Speed: 3 → 4".
QString changedLines(const QStringList& before, const QStringList& after) {
    const auto byLabel = [](const QStringList& lines) {
        QMap<QString, QString> values;
        for (const QString& line : lines)
            values.insert(line.section(": ", 0, 0), line.section(": ", 1));
        return values;
    };
    const QMap<QString, QString> was = byLabel(before);
    const QMap<QString, QString> is = byLabel(after);
    QStringList labels; // In the report's order.
    QSet<QString> seen;
    for (const QString& line : before + after) {
        if (const QString label = line.section(": ", 0, 0); !seen.contains(label)) {
            seen.insert(label);
            labels.append(label);
        }
    }
    QStringList changes;
    for (const QString& label : std::as_const(labels)) {
        if (was.value(label) != is.value(label) || was.contains(label) != is.contains(label))
            changes.append(label + ": " + was.value(label) + " → " + is.value(label));
    }
    return changes.join(", ");
}

/// Whether the only change is to what a label program may set up for itself (its size, media, darkness, speed, which
/// way up, where, its code page), which the relay puts back after a neighbour's job: counted apart, as the first to
/// look at when it was not put back.
bool leftOnlyLabelSetUp(const Snapshot& before, const Snapshot& after) {
    static const QStringList setUp{
        "Speed:",           "Density:",     "Paper Width:", "Paper Size:",  "Label Width:",     "Label Height:",
        "Sensor Mode:",     "Sensor Type:", "Gap Size:",    "Gap Offset:",  "Black Mark Size:", "Black Mark Offset:",
        "Print Direction:", "Mirror:",      "Code Page:",   "Reference X:", "Reference Y:",     "Shift X:",
        "Shift Y:",         "Offset:",      "Print Out:",   "ZPL "};
    sim::PrinterState rest = after.state;
    rest.settings = before.state.settings;
    if (rest != before.state || before.report.size() != after.report.size() || before.report == after.report)
        return false;
    for (qsizetype index = 0; index < before.report.size(); ++index) {
        const QString& line = after.report[index];
        if (line != before.report[index] &&
            std::ranges::none_of(setUp, [&](const QString& label) { return line.startsWith(label); }))
            return false;
    }
    return after.graphics == before.graphics && after.firmwareImages == before.firmwareImages &&
           after.sheets == before.sheets && after.awaitsImageBytes == before.awaitsImageBytes;
}

/// What changed; with `detailed`, which lines of the report too.
QString differences(const Snapshot& before, const Snapshot& after, bool detailed) {
    QStringList effects;
    const auto note = [&](bool happened, const QString& what) {
        if (happened)
            effects.append(what);
    };
    const sim::PrinterState& was = before.state;
    const sim::PrinterState& is = after.state;
    const bool isReported = before.report != after.report;
    note(is.settings != was.settings,
         "changed a setting" + (!isReported ? QString(" that the report does not show")
                                : detailed  ? ": " + changedLines(before.report, after.report)
                                            : QString()));
    note(is.ethernet != was.ethernet, "changed the Ethernet set-up");
    note(is.wifi != was.wifi, "changed the Wi-Fi set-up");
    note(is.bluetooth != was.bluetooth, "changed the Bluetooth set-up");
    note(is.firmware != was.firmware || after.firmwareImages != before.firmwareImages, "took a firmware image");
    note(is.restarts != was.restarts, "restarted");
    note(after.sheets != before.sheets, "ran a tool");
    note(is.files != was.files || after.graphics != before.graphics, "stored or deleted a file");
    note(is.lights != was.lights, "lit a light");
    note(after.awaitsImageBytes != before.awaitsImageBytes, "waits for the rest of an image");
    // Whatever else the printer keeps, so that a part that nothing above names still shows.
    sim::PrinterState rest = is;
    rest.settings = was.settings;
    rest.ethernet = was.ethernet;
    rest.wifi = was.wifi;
    rest.bluetooth = was.bluetooth;
    rest.firmware = was.firmware;
    rest.restarts = was.restarts;
    rest.files = was.files;
    rest.lights = was.lights;
    note(rest != was, "changed its state");
    return effects.join("; ");
}

/// The jobs to a primed printer, each as the relay sends it: after its parser reset, and with what puts back the
/// set-up that it changes as the printer's report showed it just before, or refused as the relay refuses it.
struct Run {
    sim::SimulatedPrinter printer{everyNetwork()};
    std::optional<Snapshot> before;
    std::optional<Snapshot> after;
    QByteArray replies;
    bool didMore = false; // Than print.
    bool isOnlyLabelSetUp = false;
    bool isRefused = false; // A job changes set-up that the report does not show; the relay does not send it.

    explicit Run(const QByteArrayList& jobs) {
        prime(printer);
        before.emplace(printer);
        for (const QByteArray& job : jobs) {
            QByteArray sent = parserReset + job;
            if (const QList<RawSetup::Setting> setUp = RawSetup::changedBy(job); !setUp.isEmpty()) {
                const QString report = QString::fromLatin1(printer.exchange("ALLCONFIG\r\n"));
                const RawSetup::Restoring restoring = RawSetup::restoring(setUp, report, printer.identity().dpi);
                if (restoring.unknown) {
                    isRefused = true;
                    continue;
                }
                sent += "\r\n" + restoring.commands;
            }
            // A command that only the end of the data ends still answers after the host has let go.
            const std::unique_ptr<sim::Session> session = printer.open(sim::Transport::tcp);
            session->write(sent);
            session->close();
            replies += session->read();
        }
        after.emplace(printer);
        didMore = !replies.isEmpty() || !differences(*before, *after, false).isEmpty();
        isOnlyLabelSetUp = replies.isEmpty() && leftOnlyLabelSetUp(*before, *after);
    }

    [[nodiscard]] QString effects() const {
        QString effects = differences(*before, *after, true);
        if (!replies.isEmpty())
            effects += (effects.isEmpty() ? "replied " : "; replied ") +
                       QString::fromLatin1(replies.left(40).toPercentEncoding());
        return effects;
    }
};

QByteArray shown(const QByteArrayList& jobs) {
    QByteArrayList parts;
    for (const QByteArray& job : jobs)
        parts.append(job.toPercentEncoding(" ,^~\"=:"));
    return parts.join(" | ");
}

/// A stream cut into two to four jobs at any bytes.
QByteArrayList cut(const QByteArray& whole, StreamMaker& maker) {
    QList<qsizetype> cuts;
    for (int count = 1 + maker.below(3); count > 0; --count)
        cuts.append(maker.below(int(whole.size()) + 1));
    std::ranges::sort(cuts);
    QByteArrayList jobs;
    qsizetype start = 0;
    for (const qsizetype at : cuts) {
        jobs.append(whole.mid(start, at - start));
        start = at;
    }
    jobs.append(whole.mid(start));
    return jobs;
}

/// Of many, the shortest few.
void keep(QList<Disagreement>& examples, const QByteArrayList& jobs, const Run& run) {
    const qsizetype size = std::accumulate(jobs.begin(), jobs.end(), qsizetype(0),
                                           [](qsizetype sum, const QByteArray& job) { return sum + job.size(); });
    if (examples.size() == Tally::mostExamples && size >= examples.last().size)
        return;
    const QByteArray shownJobs = shown(jobs);
    if (std::ranges::any_of(examples, [&](const Disagreement& kept) { return kept.jobs == shownJobs; }))
        return;
    const auto isShorter = [](const Disagreement& one, const Disagreement& other) { return one.size < other.size; };
    const Disagreement disagreement{shownJobs, run.effects(), size};
    examples.insert(std::ranges::upper_bound(examples, disagreement, isShorter) - examples.begin(), disagreement);
    if (examples.size() > Tally::mostExamples)
        examples.removeLast();
}

}

QString effectsOf(const QByteArrayList& jobs) {
    return Run(jobs).effects();
}

Tally sweep(quint32 seed, int streams) {
    StreamMaker maker(seed);
    Tally tally;
    const auto isLetGo = [](const QByteArrayList& jobs) {
        return std::ranges::all_of(jobs, [](const QByteArray& job) { return !RawCommandFilter::check(job); });
    };
    // Whether the printer printed anything.
    const auto tryJobs = [&](const QByteArrayList& jobs) {
        ++tally.streams;
        if (!isLetGo(jobs))
            return false;
        const Run run(jobs);
        if (run.isRefused)
            return false;
        ++tally.passed;
        if (run.didMore) {
            ++tally.disagreements;
            tally.onlyLabelSetUp += run.isOnlyLabelSetUp ? 1 : 0;
            keep(run.isOnlyLabelSetUp ? tally.setUp : tally.beyondSetUp, jobs, run);
        }
        return run.printer.labelCount() > 0;
    };
    constexpr int labelProgramEvery = 8;
    for (int index = 0; index < streams; ++index) {
        tryJobs({maker.stream()});
        tryJobs(cut(maker.stream(), maker));
        if (index % labelProgramEvery == 0) {
            // What label software sends: the filter lets it go, and the printer prints it and does nothing else.
            const QByteArrayList jobs = maker.labelProgram();
            ++tally.labelPrograms;
            if (!tryJobs(jobs) && ++tally.labelsRefused <= Tally::mostExamples)
                tally.refusedLabels.append(shown(jobs));
        }
    }
    return tally;
}

}
