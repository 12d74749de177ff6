/// What the engine says about one of its printers: enough for CUPS to build a driverless queue. Pure.
#pragma once

#include "engine/ServedPrinters.h"
#include "engine/ipp/IppWriter.h"
#include "label/LabelSize.h"

namespace corvane {

struct PrinterDescription {
    ServedQueue queue;
    QString uri;
    QString moreInfoURI;
    QList<LabelSize> sizes;
    QStringList formats;
    QList<int> operations;
    int upTime = 1;
    int queuedJobs = 0;
    bool isPrinting = false;
    QString stateMessage; // Why the last job was left waiting; empty once one is printed.
};

void writePrinterAttributes(IppWriter& out, const PrinterDescription& printer);

}
