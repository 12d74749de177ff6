/// The part of the queue operations that both the windowed application and the print engine need: everything that
/// works without the registry and the installer's lists. Owns one of each.
#pragma once

#include "platform/Platform.h"
#include "queues/CupsTools.h"
#include "queues/DriverlessQueues.h"
#include "queues/PageSizeDefaults.h"
#include "queues/QueueOwnership.h"
#include "queues/StrayQueueReaper.h"
#include "share/SharedEngines.h"

namespace corvane {

struct QueueCore {
    QueueCore(Runtime runtime, Platform platform, const CupsTools::Reports& reports)
        : tools(runtime.processes, reports),
          engines(runtime.clock, platform.bonjour, platform.network),
          ownership(engines),
          driverless(runtime.clock, tools, platform.printSystem),
          pageSizes(runtime.clock, tools, platform.printSystem, ownership),
          reaper(tools, platform.printSystem, ownership, reports.log) {}
    Q_DISABLE_COPY_MOVE(QueueCore)

    CupsTools tools;
    SharedEngines engines;
    QueueOwnership ownership;
    DriverlessQueues driverless;
    PageSizeDefaults pageSizes;
    StrayQueueReaper reaper;
};

}
