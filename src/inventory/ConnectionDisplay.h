/// How connections are named for the user, and which queues the power-cycle banner lists. Pure.
#pragma once

#include "core/PrinterRecords.h"
#include "queues/InstallerRecords.h"

#include <QList>

namespace corvane {

/// From the word of an installed printer or of the registry, in any letter case. An unknown word stays as it is.
[[nodiscard]] QString connectionLabel(const QString& connectionType);

/// As the printer list and the settings show an installed printer's word: the same, but for a queue that leads to a
/// printer found by its announcement, which is named by this system's word for that, "Bonjour" or "DNS-SD".
[[nodiscard]] QString connectionWord(const QString& connectionType);

/// The printer's queues, those of the connection that stopped answering first.
[[nodiscard]] QList<InstalledPrinter> driverInstances(const UnresponsivePrinter& printer,
                                                      QList<InstalledPrinter> installed);

}
