/*
 * Builds the services of a process without windows, starts the spool in the agent role and runs
 * the event loop until a request to end has let the spool finish.
 */
#include "app/AgentProcess.h"

#include "app/ProcessContext.h"
#include "app/Termination.h"
#include "bluetooth/BluetoothServices.h"
#include "platform/Platform.h"
#include "platform/SystemBluetooth.h"

#include <QCoreApplication>

namespace corvane {

namespace {

/// The services outlive the event loop that this ends.
QCoro::Task<> finishAndQuit(BLEPrintSpool* spool) {
    co_await spool->finish();
    QCoreApplication::quit();
}

}

void runAgentProcess(int& argc, char** argv) {
    QCoreApplication application(argc, argv);
    ProcessContext context;
    SystemPlatform platform(context.runtime());
    SystemBluetooth system(context.runtime().clock);
    BluetoothServices bluetooth(context.runtime(), system.facilities());

    bluetooth.transport.diagLog.exchange(DiagnosticHook::toStructuredLog("BLE"));
    bluetooth.spool.start(BLEPrintSpool::Role::agent);
    bluetooth.spool.follow(platform.facilities().power);

    // This runs inside the event loop, which keeps turning while the spool finishes; only then
    // does exec() return its status.
    Termination::onRequest(&application, [&] { finishAndQuit(&bluetooth.spool); });
    Termination::exit(QCoreApplication::exec());
}

}
