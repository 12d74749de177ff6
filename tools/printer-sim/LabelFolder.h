/// Saves what a simulated printer prints as pictures, and says so on standard output, for a person who is watching.
/// The pictures of an earlier run in the folder are removed when it is made, so that what is there is this run's.
/// Labels are numbered in series, one for each road to each printer unless the caller names them otherwise (by print
/// queue and job, say), so that one printer's USB and Bluetooth labels are told apart.
#pragma once

#include "printer-sim/SimulatedPrinter.h"

#include <QDir>

#include <functional>

namespace corvane::sim {

class LabelFolder {
public:
    explicit LabelFolder(const QString& path);

    /// The name of the series that the label joins, such as "7731R00001U-usb"; it must be one a file name can hold.
    using Series = std::function<QString(const Label&)>;

    /// "<serial>-<road>", the road being "usb", "lan", "bt" or "ble".
    [[nodiscard]] static Series byRoad(const SimulatedPrinter& printer);

    /// The labels, tool printouts and errors that have come since the last call for that printer. Of a label, it also
    /// tells the text that it left to the printer's own fonts and barcodes, which the picture does not show.
    void saveNewLabels(const SimulatedPrinter& printer) { saveNewLabels(printer, byRoad(printer)); }
    void saveNewLabels(const SimulatedPrinter& printer, const Series& seriesOf);

    [[nodiscard]] static QString roadOf(Transport transport);

private:
    struct Progress {
        int labels = 0;
        int sheets = 0;
        int errors = 0;
    };

    QDir m_folder;
    QMap<QString, Progress> m_progress; // By serial.
    QMap<QString, int> m_numbers;       // The last of each series.
};

}
