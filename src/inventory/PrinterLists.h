/// The two lists that a rebuild makes and publishes together.
#pragma once

#include "core/PrinterRecords.h"

#include <QList>

namespace corvane {

struct PrinterLists {
    QList<InstalledPrinter> installed;
    QList<UnsetPrinter> unset;
};

}
