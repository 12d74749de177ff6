/// Saves what a simulated printer prints as pictures, and says so on standard output, for a person who is watching.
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
