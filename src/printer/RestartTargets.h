/// Which queues stand for the installed printers when all are to be restarted. Pure.
#pragma once

#include "core/PrinterRecords.h"

#include <QList>

namespace corvane {

/// One queue for each printer: the USB one, where it has several.
[[nodiscard]] QList<InstalledPrinter> restartTargets(const QList<InstalledPrinter>& installed);

}
