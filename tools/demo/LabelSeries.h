/// Names the pictures of a simulated printer's labels by the print queue that they came through and its CUPS job, so
/// that one printer's USB and Bluetooth queues do not share a series and a person sees which job printed what. Pure.
#pragma once

#include "demo/CupsJobs.h"
#include "printer-sim/Label.h"
#include "printer-sim/Transport.h"

#include <QHash>

namespace corvane::LabelSeries {

/// What leads to one printer: its serial, and its address on the network if it has one.
struct Printer {
    QString serial;
    QString address;
};

/// Follows the jobs of each queue, one label after the other.
class Names {
public:
    /// "<queue>-job<N>" for a job of the queue that leads to the printer over that road, "<queue>" while it has
    /// printed none, and `otherwise` when no queue leads there, as for a document sent straight to the print engine.
    /// A label goes to the first of the queue's jobs that has had none yet, else to the job that had the last: so each
    /// job of one label is told apart from the next, even when both came between two looks, while the copies of one
    /// job that came with the next one's first label may be given to that one. Nothing while none of the queue's jobs
    /// is printing: a tool sent the label straight to the printer.
    [[nodiscard]] std::optional<QString> of(const QList<CupsJobs::QueueJob>& queues, const Printer& printer,
                                            sim::Transport transport, const QString& otherwise);

    /// The series of a label that a tool sent straight to the printer, named for the tool as far as the label tells:
    /// "<serial>-power-supply-test", and otherwise "<serial>-raw-print", as the Raw Print sheet and the Command tab
    /// send any label the user gives them.
    [[nodiscard]] static QString ofTool(const QString& serial, const sim::Label& label);

private:
    QHash<QString, int> m_lastNamed; // By queue, the job that had the last label.
};

}
