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
    QString stateMessage; // Why a job waits, or that the last one may have printed in part; often empty.
    /// Keywords of `printer-state-reasons`, such as "offline-report" while the printer cannot be reached; "none" when
    /// empty.
    QStringList stateReasons;
};

void writePrinterAttributes(IppWriter& out, const PrinterDescription& printer);

}
