/// What the scanners work with. Only a bundle of references, passed and kept by value like `Runtime`.
#pragma once

#include "core/Runtime.h"
#include "link/Links.h"
#include "platform/Platform.h"
#include "queues/QueueServices.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

struct DiscoveryContext {
    Runtime runtime;
    Platform platform;
    Links& links;
    PrinterLookupTable& lookupTable;
    QueueServices& queues;
};

}
