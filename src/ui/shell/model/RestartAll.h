/// Restarts every installed printer, and tells the installer log how it went. Main thread only.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/model/AppServices.h"

#include <QCoroTask>

namespace corvane {

/// One queue for each printer: the USB one, where it has several.
[[nodiscard]] QList<InstalledPrinter> restartTargets(const QList<InstalledPrinter>& installed);

QCoro::Task<> restartAllPrinters(AppServices services);

}
