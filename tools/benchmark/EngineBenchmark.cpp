/*
 * Measures the real print engine: its speed and output size against CUPS's own filter chain, and
 * the memory and page faults of the engine with its renderers. Each of the two entry points starts
 * an engine of its own with a simulated network printer behind it. Jobs go in over IPP and are
 * timed up to the last byte that the printer receives, while memory and faults are read from
 * /proc.
 */
#include "benchmark/EngineBenchmark.h"

#include "benchmark/Measuring.h"
#include "core/Clock.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "ipp-client/IppRequest.h"
#include "label/QueueLanguageStore.h"
#include "link/EngineStatusFiles.h"
#include "link/LookupSnapshot.h"
#include "printer-sim/LanPort.h"
#include "sample-label/SampleLabel.h"
#include "test-host/Host.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <atomic>
#include <thread>

namespace corvane::benchmark {

namespace {

using testhost::Host;

struct Run {
    Duration time{};
    qsizetype bytes = 0;
};

// The kernel gives these values in kB, meaning 1024 bytes: "VmRSS: 2048 kB" becomes 2,097,152. A
// process that has ended has no status file, so nothing matches and the result is null, which the
// callers count as zero.
std::optional<qint64> memoryOf(qint64 pid, const QString& field) {
    const QString status = Files::read(compose("/proc/{}/status", pid)).value_or("");
    const auto kilobytes = parseNumber(QRegularExpression(field + R"(:\s*(\d+))").match(status).captured(1));
    return kilobytes ? std::optional(static_cast<qint64>(*kilobytes) * 1024) : std::nullopt;
}

/// Field 10 of the kernel's account, and field 12 for the children that have ended.
std::optional<qint64> pageFaultsOf(qint64 pid, bool withEndedChildren) {
    const QString stat = Files::read(compose("/proc/{}/stat", pid)).value_or("");
    // The name in parentheses may hold spaces; the fields after it do not.
    const QStringList fields = stat.mid(stat.lastIndexOf(u')') + 2).split(u' ');
    // The split begins after the name, at the kernel's field 3, so index 7 is field 10.
    const auto own = parseInteger(fields.value(7));
    const auto ended = parseInteger(fields.value(9));
    if (!own || !ended)
        return std::nullopt;
    return *own + (withEndedChildren ? *ended : 0);
}

// A megabyte is a million bytes here, so 2,097,152 bytes read "2 MB".
QString megabytes(qint64 bytes) {
    return fixedDecimals(static_cast<double>(bytes) / 1e6, 0) + " MB";
}

QByteArray shippingLabels(int pages) {
    return sample::ShippingLabel{.pages = pages}.as(sample::Format::pdf);
}

/// `cupsfilter` with the ZPL driver among CUPS's samples.
class StockChain {
public:
    // `ppdc` compiles CUPS's sample driver file into many PPDs. The one for ZPL is found by the
    // text inside it, so its file name does not matter.
    StockChain() {
        const Host& host = Host::local();
        const QDir folder(host.home() + "/sample-drivers");
        require(host.run({"ppdc", "-d", folder.path(), "/usr/share/cups/drv/sample.drv"}).succeeded(), "ppdc succeeds");
        for (const QFileInfo& file : folder.entryInfoList({"*.ppd"})) {
            if (Files::read(file.filePath()).value_or("").contains("ZPL Label Printer"))
                m_ppd = file.filePath();
        }
        require(!m_ppd.isEmpty(), "CUPS has a sample ZPL driver");
    }

    [[nodiscard]] Run print(const QByteArray& pdf) const {
        const QString file = Host::local().home() + "/labels.pdf";
        require(Files::writeAtomically(file, pdf), "the document is saved");
        // The document is already on disk, so the time covers the run of `cupsfilter` alone, from
        // its start to its end. The page size is in points: 288 by 432 is 4 by 6 inches.
        const SteadyTime start = std::chrono::steady_clock::now();
        const ProcessResult result = SystemProcessRunner().run(
            {.program = "/usr/sbin/cupsfilter",
             .arguments = {"-e", "-p", m_ppd, "-m", "printer/label", "-o", "PageSize=w288h432 Resolution=203dpi", file},
             .timeout = 120s,
             .discardsErrorOutput = true});
        // ^XZ ends a label in ZPL. Without this check a chain that stopped early or gave another
        // format would pass as a fast one.
        require(result.succeeded() && result.output.contains("^XZ"), "the stock chain gives ZPL");
        return {std::chrono::steady_clock::now() - start, result.output.size()};
    }

private:
    QString m_ppd;
};

/// The real executable, and a simulated printer on the LAN.
class Engine {
public:
    static constexpr char queue[] = "7731R00001E/lan";

    // The order matters: the registry must be on disk before the engine starts, and the
    // constructor returns only once the engine's serving file lists a printer. A job sent earlier
    // could find no queue.
    Engine() {
        const Paths paths = Host::local().paths();
        // As discovery leaves it: the engine then knows the printer by its MAC.
        const QJsonArray registry{QJsonObject{{"serialNumber", "7731R00001E"},
                                              {"model", "7731R"},
                                              {"connectionType", "LAN"},
                                              {"ipAddress", "10.77.0.2"},
                                              {"ethernetMAC", m_printer.identity().ethernetMac}}};
        require(Json::writeFile(LookupSnapshot::path(paths), registry), "the registry is saved");
        m_process = Host::local().start({"corvane", "--print-engine"});
        waitUntil("the engine serves the printer",
                  [&] { return !EngineServingFile::load(EngineServingFile::path(paths)).isEmpty(); });
    }

    /// From sending the request to the last byte at the printer.
    [[nodiscard]] Run print(const QByteArray& pdf) {
        // Drops what earlier jobs left at the printer, so that the single exchange expected below
        // belongs to this one.
        m_printer.forget();
        IppRequest request(IPP_OP_PRINT_JOB, queue);
        request.document(pdf);
        const SteadyTime start = std::chrono::steady_clock::now();
        require(request.send().status() == IPP_STATUS_OK, "the job is delivered");
        const auto exchanges = m_printer.exchanges();
        require(exchanges.size() == 1 && m_printer.errors().isEmpty(), "the printer gets one whole job");
        // The end is the printer's own note of its last byte, not the moment the IPP reply came
        // back. The check above makes sure that there is an exchange to read.
        return {*exchanges.first().lastByteAt - start, exchanges.first().received.size()};
    }

    /// What the engine and its renderers hold now, together. (The tools that it runs now and then are not counted.)
    [[nodiscard]] qint64 memory() const {
        qint64 total = memoryOf(m_process->pid(), "VmRSS").value_or(0);
        for (const qint64 child : children())
            total += memoryOf(child, "VmRSS").value_or(0);
        return total;
    }

    /// Those of the engine and its renderers, and of every process of the engine's that has ended.
    [[nodiscard]] qint64 pageFaults() const {
        qint64 total = pageFaultsOf(m_process->pid(), true).value_or(0);
        for (const qint64 child : children())
            total += pageFaultsOf(child, false).value_or(0);
        return total;
    }

    /// `print`, and the most that the engine and its processes held together meanwhile.
    [[nodiscard]] std::pair<Run, qint64> printWatchingMemory(const QByteArray& document) {
        std::atomic<bool> isDone = false;
        // Read once before the thread starts, so there is a value even for a very short job. From
        // then until the join only the thread touches `peak`, which is why it needs no lock;
        // `isDone` is shared and therefore atomic.
        qint64 peak = memory();
        std::thread watch([&] {
            // Memory is sampled with a pause of 2 ms between readings, so the result is the
            // highest sample.
            for (; !isDone; std::this_thread::sleep_for(2ms))
                peak = std::max(peak, memory());
        });
        const Run run = print(document);
        isDone = true;
        watch.join();
        return {run, peak};
    }

private:
    // The kernel lists children by the thread that started them, so all threads of the engine are
    // gone through. Other tools that the engine runs are left out by their name.
    [[nodiscard]] QList<qint64> children() const {
        QList<qint64> pids;
        for (QDirIterator task(compose("/proc/{}/task", m_process->pid())); task.hasNext();) {
            for (const QByteArray& child : Files::read(task.next() + "/children").value_or("").split(' ')) {
                // The list ends in a space, and the empty piece after it converts to 0, which is
                // no child's number.
                const qint64 pid = child.toLongLong();
                // The kernel cuts this name to 15 characters; "corvane-render" has 14 and can be
                // compared whole. The file ends in a line break, hence the trimming.
                if (pid > 0 && Files::read(compose("/proc/{}/comm", pid)).value_or("").trimmed() == "corvane-render")
                    pids.append(pid);
            }
        }
        return pids;
    }

    // Declared before the process, so it is destroyed after it: the engine has its printer for as
    // long as it runs.
    sim::NetworkPrinter m_printer{"10.77.0.2"};
    std::unique_ptr<testhost::Process> m_process;
};

// Both sides print the same bytes. The ratio is theirs to ours, so 300 ms against 100 ms reads
// "3.0 times faster".
void compareSpeed(Engine& engine, const StockChain& chain, int pages, int runs) {
    const QByteArray pdf = shippingLabels(pages);
    const Duration ours = median(runs, [&] { return engine.print(pdf).time; });
    const Duration theirs = median(runs, [&] { return chain.print(pdf).time; });
    report(compose("{}-page PDF", pages),
           compose("{}; stock chain {}: {} times faster", asMilliseconds(ours), asMilliseconds(theirs),
                   fixedDecimals(toSeconds(theirs) / toSeconds(ours), 1)));
}

}

void measureEngine() {
    // Otherwise cupsfilter first browses for printers for a second, which is no part of its work.
    Host::local().stopService(testhost::Service::avahi);
    const StockChain chain;
    Engine engine;
    compareSpeed(engine, chain, 1, 15);
    compareSpeed(engine, chain, 100, 5);

    const qsizetype ours = engine.print(shippingLabels(1)).bytes;
    const qsizetype theirs = chain.print(shippingLabels(1)).bytes;
    report("Bytes a label", compose("{}; stock chain {}: {} times fewer", ours, theirs,
                                    fixedDecimals(double(theirs) / double(ours), 1)));
    Host::local().startService(testhost::Service::avahi);
}

void measureRendering() {
    using sample::Format;
    Engine engine;
    SystemClock().sleepFor(1s); // For the processes that the engine starts ahead of its first job.
    const qint64 idle = engine.memory();
    report("Engine and renderers, idle", megabytes(idle));

    // PNG and JPEG hold a single picture, so they have no run of 100 pages.
    const std::tuple<Format, const char*, int> kinds[] = {
        {Format::pdf, "PDF", 1},
        {Format::pdf, "PDF", 100},
        {Format::pwgRaster, "PWG raster", 1},
        {Format::pwgRaster, "PWG raster", 100},
        {Format::urf, "URF", 1},
        {Format::urf, "URF", 100},
        {Format::png, "PNG", 1},
        {Format::jpeg, "JPEG", 1},
    };
    for (const auto& [format, name, pages] : kinds) {
        const QByteArray document = sample::ShippingLabel{.pages = pages}.as(format);
        // Both counts are odd, so the median is a time that was really measured.
        const int runs = pages == 1 ? 21 : 7;
        const qint64 faultsBefore = engine.pageFaults();
        const Duration time = median(runs, [&] { return engine.print(document).time; });
        // The mean for one job, taken over one print more than `runs`: 22 for a single page and 8
        // for 100 pages.
        const qint64 faults = (engine.pageFaults() - faultsBefore) / (runs + 1);
        report(compose("{}-page {}, {} kB", pages, name, document.size() / 1000),
               compose("{}, {} page faults", asMilliseconds(time), faults));
    }

    for (const PrinterLanguage language : {PrinterLanguage::zpl, PrinterLanguage::tspl}) {
        // Saved under the queue name that `print` sends its jobs to; under another name the
        // setting would not concern them.
        require(QueueLanguageStore::save({.language = language}, Engine::queue,
                                         QueueLanguageStore::path(Host::local().paths())),
                "the language is saved");
        const auto [run, peak] = engine.printWatchingMemory(shippingLabels(1000));
        report(compose("Peak of 1,000 pages as {}", title(language)),
               compose("{}, in {}", megabytes(peak), asMilliseconds(run.time)));
    }
    SystemClock().sleepFor(6s);
    const qint64 after = engine.memory();
    // A ratio of 1.00 means that memory is back at the figure taken before the first job.
    report("Engine and renderers, 6 s later",
           compose("{}, {} of idle", megabytes(after), fixedDecimals(double(after) / double(idle), 2)));
}

}
