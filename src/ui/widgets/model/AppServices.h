/// What every window's model takes: the windowed application's services. Only a bundle of references, passed and kept
/// by value like `Runtime`; a `ServiceSet` owns them and outlives every window and flow. Include the headers of those
/// that you use.
#pragma once

#include "core/Runtime.h"
#include "platform/Platform.h"

namespace corvane {

struct BluetoothServices;
class DriverInstaller;
class InfoRefreshMemo;
class LabelSizeStore;
class Links;
struct MakerServices;
struct MirroredStates;
class PrinterLookupTable;
class PrinterManager;
class RemoteBus;
class RemoteTroubleshootingState;
class ShareSettingsStore;
class SystemSettings;

struct AppServices {
    Runtime runtime;
    Platform platform;
    Links& links;
    BluetoothServices& bluetooth;
    SystemSettings& systemSettings;

    PrinterLookupTable& lookupTable;
    LabelSizeStore& labelSizes;
    ShareSettingsStore& shareSettings;

    DriverInstaller& installer;
    PrinterManager& printerManager;
    InfoRefreshMemo& infoRefreshMemo;

    RemoteBus& remoteBus;
    MirroredStates& mirrors;

    MakerServices& maker;
    RemoteTroubleshootingState& liveDiagnostics;
};

}
