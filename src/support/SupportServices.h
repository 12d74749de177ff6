/// What Live Diagnostics works with. Only a bundle of references, passed and kept by value.
#pragma once

#include "core/Runtime.h"

namespace corvane {

class DriverInstaller;
class HardwareUtils;
struct MirroredStates;
class PrinterManager;
class RemoteBus;
class WebClient;

struct SupportServices {
    Runtime runtime;
    const WebClient& web;
    const HardwareUtils& hardware;
    DriverInstaller& installer;
    PrinterManager& printerManager;
    RemoteBus& remoteBus;
    MirroredStates& mirrors;
};

}
