/*
 * Builds the queue operations in the order in which the header declares them, passing earlier
 * members by reference to later ones. Reordering the declarations can therefore hand out a member
 * that is not yet built.
 */
#include "queues/QueueServices.h"

#include "core/Compose.h"
#include "link/Links.h"
#include "queues/CachedPrinters.h"

namespace corvane {

// The two callbacks given to `cups` capture `this` and use `log` and `state`. Both are declared
// before `cups`, so they exist when it is built and outlive it on destruction.
QueueServices::QueueServices(Runtime runtime, Platform platform, Links& links, PrinterLookupTable& registry)
    : log(runtime.clock, state),
      cups(runtime, platform,
           {.log = [this](const QString& message) { log.log(message); },
            .accessChanged = [this](const QString& advice) { state.setCupsAccessAdvice(advice); }}),
      drivers(platform.printSystem.folders().vendorPPDs),
      engine(runtime, links.tcp),
      health(runtime, engine, platform.agents),
      naming(cups.tools, cups.ownership, registry),
      installation(runtime, {cups, log, registry, naming, drivers, engine, health}),
      bluetooth({platform, cups.tools, log, naming, drivers, installation}),
      stuckBluetoothJobs(cups.tools, log),
      usbScan({runtime.configuration.devices, links.usb, state, log, cups, drivers, installation}),
      removal({state, log, cups.tools, registry, health, listRebuild}),
      migration({runtime.paths, cups, platform.printSystem, registry, engine}),
      migrationRun(runtime, {engine, health, migration, cups.pageSizes, listRebuild, state}) {
    // With `state` as the context object, the connection ends along with it.
    QObject::connect(&state, &InstallerState::printerMarkedUnresponsive, &state, [this](const QString& serial) {
        log.log(compose("Printer {} appears wedged (no ALLCONFIG after 5 tries) — prompting power-cycle.", serial));
    });
    publishCachedPrinters(registry, platform.network, state, log);
}

}
