/*
 * Maps the arguments to one kind by fixed precedence: either flag wins even while tests are
 * running.
 */
#include "app/ProcessKind.h"

namespace corvane {

ProcessKind processKind(const QStringList& arguments, bool isRunningTests) {
    if (arguments.contains("--print-engine"))
        return ProcessKind::printEngine;
    if (arguments.contains("--ble-agent"))
        return ProcessKind::bluetoothAgent;
    return isRunningTests ? ProcessKind::testHost : ProcessKind::gui;
}

}
