#include "app/AgentProcess.h"

#include "app/ProcessContext.h"
#include "app/Termination.h"
#include "bluetooth/BluetoothServices.h"
#include "platform/Platform.h"
#include "platform/SystemBluetooth.h"

#include <QCoreApplication>

namespace corvane {

void runAgentProcess(int& argc, char** argv) {
    QCoreApplication application(argc, argv);
    ProcessContext context;
    SystemPlatform platform(context.runtime());
    SystemBluetooth system(context.runtime().clock);
    BluetoothServices bluetooth(context.runtime(), system.facilities());

    bluetooth.transport.diagLog.exchange(DiagnosticHook::toStructuredLog("BLE"));
    bluetooth.spool.start(BLEPrintSpool::Role::agent);
    bluetooth.spool.follow(platform.facilities().power);

    Termination::onRequest(&application, &QCoreApplication::quit);
    Termination::exit(QCoreApplication::exec());
}

}
