/// Makes the windowed application's services, one of each, over the edges that it is given: the system's in `app/`,
/// fakes in a test. Made on the main thread; making it waits for nothing and starts nothing. Workers must have come to
/// rest before it is destroyed.
#pragma once

#include "bluetooth/BluetoothServices.h"
#include "installer/DriverInstaller.h"
#include "label/LabelSizeStore.h"
#include "printer/InfoRefreshMemo.h"
#include "printer/PrinterManager.h"
#include "registry/PrinterLookupTable.h"
#include "services/MakerServices.h"
#include "share/ShareSettings.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"
#include "support/RemoteTroubleshootingState.h"
#include "ui/widgets/model/AppServices.h"
#include "ui/widgets/model/SystemSettings.h"

namespace corvane {

/// Where the services touch the world outside the process.
struct ServiceEdges {
    Platform platform;
    Links& links;
    ProbeSocket& probeSocket;
    BluetoothPlatform bluetooth;
    SystemSettings& systemSettings;
};

class ServiceSet {
public:
    ServiceSet(Runtime runtime, ServiceEdges edges);
    Q_DISABLE_COPY_MOVE(ServiceSet)

    [[nodiscard]] AppServices services();

private:
    const Runtime m_runtime;
    const ServiceEdges m_edges;
    BluetoothServices m_bluetooth;
    PrinterLookupTable m_lookupTable;
    LabelSizeStore m_labelSizes;
    ShareSettingsStore m_shareSettings;
    QueueServices m_queues;
    PrinterManager m_printerManager;
    InfoRefreshMemo m_infoRefreshMemo;
    DriverInstaller m_installer;
    RemoteBus m_remoteBus;
    MirroredStates m_mirrors;
    MakerServices m_maker;
    RemoteTroubleshootingState m_liveDiagnostics;
};

}
