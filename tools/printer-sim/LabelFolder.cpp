#include "printer-sim/LabelFolder.h"

#include <QRegularExpression>

#include <iostream>

namespace corvane::sim {

namespace {

/// The simulated printer has no fonts and draws no barcodes of its own, so a label whose job left those to the
/// printer would look emptier than it prints.
QString undrawn(const Label& label) {
    if (label.texts.isEmpty())
        return {};
    QStringList quoted;
    for (const QString& text : label.texts)
        quoted.append('"' + text + '"');
    return ", without the text and barcodes that it leaves to the printer's own fonts, which the simulation does not "
           "draw: " +
           quoted.join(", ");
}

}

LabelFolder::LabelFolder(const QString& path) : m_folder(path) {
    m_folder.mkpath(".");
    // Numbered from 1 again, this run's would replace some of them and leave the rest beside them as if just printed.
    static const QRegularExpression earlier(R"(^.+-\d{4,}\.png$)");
    for (const QString& name : m_folder.entryList({"*.png"}, QDir::Files)) {
        if (earlier.match(name).hasMatch())
            m_folder.remove(name);
    }
}

QString LabelFolder::roadOf(Transport transport) {
    switch (transport) {
    case Transport::usb: return "usb";
    case Transport::bluetoothClassic: return "bt";
    case Transport::bluetoothLE: return "ble";
    default: return "lan";
    }
}

LabelFolder::Series LabelFolder::byRoad(const SimulatedPrinter& printer) {
    return [serial = printer.serial()](const Label& label) { return serial + '-' + roadOf(label.transport); };
}

void LabelFolder::saveNewLabels(const SimulatedPrinter& printer, const Series& seriesOf) {
    const auto say = [&](const QString& text) { std::cout << qPrintable(printer.serial() + ": " + text) << std::endl; };
    Progress& seen = m_progress[printer.serial()];
    for (const Label& label : printer.labels().mid(seen.labels)) {
        ++seen.labels;
        const QString series = seriesOf(label);
        const QString name = series + QString::asprintf("-%04d.png", ++m_numbers[series]);
        say((label.savePng(m_folder.filePath(name)) ? "printed " : "could not write ") + name + undrawn(label));
    }
    for (const Sheet& sheet : printer.sheets().mid(seen.sheets)) {
        const QString name = printer.serial() + "-" + sheet.kindName() + QString::asprintf("-%04d.png", ++seen.sheets);
        say((sheet.savePng(m_folder.filePath(name)) ? "printed " : "could not write ") + name);
    }
    for (const QString& error : printer.errors().mid(seen.errors)) {
        ++seen.errors;
        say(error);
    }
}

}
