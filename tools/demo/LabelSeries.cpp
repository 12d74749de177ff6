/*
 * Finds the queue whose device URI leads to a label's printer and names the label after one of its
 * jobs, remembering the last job named per queue, so labels must come in the order printed.
 */
#include "demo/LabelSeries.h"

#include "core/Compose.h"
#include "link/EngineURI.h"
#include "printer-sim/LabelFolder.h"

#include <QUrl>

namespace corvane::LabelSeries {

namespace {

bool leadsTo(const QString& deviceURI, const Printer& printer, sim::Transport transport) {
    // An engine URI that names no transport matches the serial on any road.
    if (const auto engine = EngineURI::parse(deviceURI))
        return engine->serial == printer.serial &&
               (engine->transport.isEmpty() || engine->transport == sim::LabelFolder::roadOf(transport));
    // A network queue of CUPS's own, such as "socket://10.77.0.2".
    return transport == sim::Transport::tcp && !printer.address.isEmpty() && QUrl(deviceURI).host() == printer.address;
}

}

std::optional<QString> Names::of(const QList<CupsJobs::QueueJob>& queues, const Printer& printer,
                                 sim::Transport transport, const QString& otherwise) {
    const auto queue = std::ranges::find_if(
        queues, [&](const CupsJobs::QueueJob& known) { return leadsTo(known.deviceURI, printer, transport); });
    if (queue == queues.end())
        return otherwise;
    // Checked before the record is touched, so a tool's label uses up no job.
    if (!queue->isPrinting)
        return std::nullopt;
    const auto last = m_lastNamed.constFind(queue->queue);
    // With jobs 4 and 5 and 4 named last, this finds 5; the next label finds none and keeps 5.
    const auto next =
        std::ranges::find_if(queue->jobs, [&](int job) { return last == m_lastNamed.cend() || job > *last; });
    // Inserting may invalidate `last`, so the return below looks the job up afresh.
    if (next != queue->jobs.end())
        m_lastNamed[queue->queue] = *next;
    else if (last == m_lastNamed.cend())
        return queue->queue;
    return compose("{}-job{}", queue->queue, m_lastNamed.value(queue->queue));
}

QString Names::ofTool(const QString& serial, const sim::Label& label) {
    // The test's own heading, which the application's label of that test prints in the printer's font.
    const bool isPowerSupplyTest = label.texts.contains("Power Supply Test");
    return serial + (isPowerSupplyTest ? "-power-supply-test" : "-raw-print");
}

}
