/// What the registry keeps of a printer's configuration report. It knows fewer labels than the command hub's parser,
/// and some others; a key of the same name holds the same property. Pure.
#pragma once

#include <QMap>
#include <QString>

namespace corvane {

/// "Serial", "Firmware" and the keys of the table in ReportProperties.cpp, each only when a line has set it. Of two
/// lines for one key, the later counts. The report gives the label's size in dots of the printer's own head, so
/// `dotsPerInch` is that of the printer's model (`PrinterResolution::dpi`).
[[nodiscard]] QMap<QString, QString> parseAllConfigResponse(const QString& report, int dotsPerInch);

}
