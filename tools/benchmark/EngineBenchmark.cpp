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

namespace corvane::benchmark {

namespace {

using testhost::Host;

struct Run {
    Duration time{};
    qsizetype bytes = 0;
};

std::optional<qint64> memoryOf(qint64 pid, const QString& field) {
    const QString status = Files::read(compose("/proc/{}/status", pid)).value_or("");
    const auto kilobytes = parseNumber(QRegularExpression(field + R"(:\s*(\d+))").match(status).captured(1));
    return kilobytes ? std::optional(static_cast<qint64>(*kilobytes) * 1024) : std::nullopt;
}

QString megabytes(qint64 bytes) {
    return fixedDecimals(static_cast<double>(bytes) / 1e6, 0) + " MB";
}

QByteArray shippingLabels(int pages) {
    return sample::ShippingLabel{.pages = pages}.as(sample::Format::pdf);
}

/// `cupsfilter` with the ZPL driver among CUPS's samples.
class StockChain {
public:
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
        const SteadyTime start = std::chrono::steady_clock::now();
        const ProcessResult result = SystemProcessRunner().run(
            {.program = "/usr/sbin/cupsfilter",
             .arguments = {"-e", "-p", m_ppd, "-m", "printer/label", "-o", "PageSize=w288h432 Resolution=203dpi", file},
             .timeout = 120s,
             .discardsErrorOutput = true});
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
        m_printer.forget();
        IppRequest request(IPP_OP_PRINT_JOB, queue);
        request.document(pdf);
        const SteadyTime start = std::chrono::steady_clock::now();
        require(request.send().status() == IPP_STATUS_OK, "the job is delivered");
        const auto exchanges = m_printer.exchanges();
        require(exchanges.size() == 1 && m_printer.errors().isEmpty(), "the printer gets one whole job");
        return {*exchanges.first().lastByteAt - start, exchanges.first().received.size()};
    }

    /// A line of the kernel's account of the process: "VmRSS" for now, "VmHWM" for the peak.
    [[nodiscard]] QString memory(const QString& field) const {
        const auto bytes = memoryOf(m_process->pid(), field);
        require(bytes.has_value(), "the engine is running");
        return megabytes(*bytes);
    }

    /// The same of the processes in which the engine renders, the largest of them.
    [[nodiscard]] QString rendererMemory(const QString& field) const {
        qint64 largest = 0;
        for (QDirIterator task(compose("/proc/{}/task", m_process->pid())); task.hasNext();) {
            for (const QByteArray& child : Files::read(task.next() + "/children").value_or("").split(' '))
                largest = std::max(largest, memoryOf(child.toLongLong(), field).value_or(0));
        }
        return megabytes(largest);
    }

private:
    sim::NetworkPrinter m_printer{"10.77.0.2"};
    std::unique_ptr<testhost::Process> m_process;
};

void compareSpeed(Engine& engine, const StockChain& chain, int pages, int runs, const QString& goal) {
    const QByteArray pdf = shippingLabels(pages);
    const Duration ours = median(runs, [&] { return engine.print(pdf).time; });
    const Duration theirs = median(runs, [&] { return chain.print(pdf).time; });
    report(compose("{}-page PDF", pages),
           compose("{}; stock chain {}: {} times faster", asMilliseconds(ours), asMilliseconds(theirs),
                   fixedDecimals(toSeconds(theirs) / toSeconds(ours), 1)),
           goal);
}

}

void measureEngine() {
    // Otherwise cupsfilter first browses for printers for a second, which is no part of its work.
    Host::local().stopService(testhost::Service::avahi);
    const StockChain chain;
    Engine engine;
    report("Engine memory, idle", engine.memory("VmRSS"), "50 MB");

    compareSpeed(engine, chain, 1, 15, "6 times");
    compareSpeed(engine, chain, 100, 5, "4 times");

    const qsizetype ours = engine.print(shippingLabels(1)).bytes;
    const qsizetype theirs = chain.print(shippingLabels(1)).bytes;
    report("Bytes a label",
           compose("{}; stock chain {}: {} times fewer", ours, theirs, fixedDecimals(double(theirs) / double(ours), 1)),
           "6 times");

    for (const PrinterLanguage language : {PrinterLanguage::zpl, PrinterLanguage::tspl}) {
        require(QueueLanguageStore::save({.language = language}, Engine::queue,
                                         QueueLanguageStore::path(Host::local().paths())),
                "the language is saved");
        const Duration time = engine.print(shippingLabels(1000)).time;
        report(compose("Peak after 1,000 pages as {}", title(language)),
               compose("{} and its renderer {}, in {}", engine.memory("VmHWM"), engine.rendererMemory("VmHWM"),
                       asMilliseconds(time)),
               "250 MB");
    }
    SystemClock().sleepFor(6s);
    report("Engine memory, 6 s later", engine.memory("VmRSS"), "50 MB");
    Host::local().startService(testhost::Service::avahi);
}

}
