/// Saves what a simulated printer prints as pictures, and says so on standard output, for a person who is watching.
/// The pictures of an earlier run in the folder are removed when it is made, so that what is there is this run's.
#pragma once

#include "printer-sim/SimulatedPrinter.h"

#include <QDir>

namespace corvane::sim {

class LabelFolder {
public:
    explicit LabelFolder(const QString& path);

    /// The labels, tool printouts and errors that have come since the last call for that printer.
    void saveNewLabels(const SimulatedPrinter& printer);

private:
    struct Progress {
        int labels = 0;
        int sheets = 0;
        int errors = 0;
    };

    QDir m_folder;
    QMap<QString, Progress> m_progress; // By serial.
};

}
