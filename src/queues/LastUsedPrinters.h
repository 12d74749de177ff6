/// The print dialog's memory of the queues used last, on systems that keep one. Blocks: for workers.
#pragma once

#include <QStringList>

namespace corvane {

class PrintSystem;

namespace LastUsedPrinters {

/// The queues' names, in the system's order.
[[nodiscard]] QStringList ids(const PrintSystem& printSystem);

/// Puts `replacement` where the list names one of `strays`. Of entries that have become alike, the first stays.
void repair(PrintSystem& printSystem, const QStringList& strays, const QString& replacement);

}

}
