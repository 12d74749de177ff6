/// Owns one of each of the windowed application's queue operations, wired together. Made once on the main thread, which
/// runs no tool and publishes the registry's printers at once. The print engine has an `EngineQueueKeeper` instead.
#pragma once

#include "queues/BluetoothQueues.h"
#include "queues/EngineHealth.h"
#include "queues/EngineServing.h"
#include "queues/InstallerLog.h"
#include "queues/InstallerState.h"
#include "queues/ListRebuild.h"
#include "queues/MigrationRun.h"
#include "queues/QueueCore.h"
#include "queues/QueueInstallation.h"
#include "queues/QueueMigration.h"
#include "queues/QueueNaming.h"
#include "queues/QueueRemoval.h"
#include "queues/StuckBluetoothJobs.h"
#include "queues/USBScan.h"
#include "queues/VendorDrivers.h"

namespace corvane {

class Links;

struct QueueServices {
    QueueServices(Runtime runtime, Platform platform, Links& links, PrinterLookupTable& registry);
    Q_DISABLE_COPY_MOVE(QueueServices)

    InstallerState state;
    InstallerLog log;
    ListRebuild listRebuild;

    QueueCore cups;
    VendorDrivers drivers;
    EngineServing engine;
    EngineHealth health;

    QueueNaming naming;
    QueueInstallation installation;
    BluetoothQueues bluetooth;
    StuckBluetoothJobs stuckBluetoothJobs;
    USBScan usbScan;
    QueueRemoval removal;
    QueueMigration migration;
    MigrationRun migrationRun;
};

}
