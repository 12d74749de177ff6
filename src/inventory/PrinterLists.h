/// The two lists that a rebuild makes and publishes together.
#pragma once

#include "core/PrinterRecords.h"

#include <QList>

namespace corvane {

struct PrinterLists {
    QList<InstalledPrinter> installed;
    QList<UnsetPrinter> unset;
    QList<PrinterInfo> usbBus; // The maker's printers on USB when the queues were listed.
};

}
