/// The fixture of a window's unit test: all the application's real services over a fake CUPS, platform, USB bus,
/// network and Bluetooth. Nothing is plugged in, nothing answers and the engine is down until the test says otherwise.
///
///     const InstalledPrinter printer = addUSBQueue("7731R00001E");
///     links.bus.plug("7731R00001E").on("ALLCONFIG", report);
///     auto model = std::make_shared<SomeModel>(services, printer);
#pragma once

#include "discovery/fakes/FakeProbeSocket.h"
#include "kit/Sandbox.h"
#include "link/fakes/OfflineLinks.h"
#include "platform/fakes/FakeBluetooth.h"
#include "platform/fakes/FakePlatform.h"
#include "queues/fakes/QueuesTest.h"
#include "ui/widgets/fakes/FakeSystemSettings.h"
#include "ui/widgets/model/ServiceSet.h"

namespace corvane::test {

class OfflineAppTest : public SandboxTest {
protected:
    /// As after a rebuild: the queue is in CUPS, in the registry and in the published list.
    InstalledPrinter addQueue(const InstalledPrinter& printer);
    /// Both make an online queue with the maker's driver. Neither attaches a printer: that is for `links`.
    InstalledPrinter addUSBQueue(const QString& serial);
    InstalledPrinter addNetworkQueue(const QString& serial, const QString& ip,
                                     const QString& connectionType = "Ethernet");

    void serve(const QList<ServingEntry>& printers) { startFakeEngine(runtime(), links.network, printers); }
    [[nodiscard]] QString installerLog() const { return logMessages(installer.state); }

    FakePlatform platform;
    FakeCups cups{tools, platform.printSystem};
    OfflineLinks links{runtime()};
    FakeProbeSocket probeSocket;
    FakeBluetooth bluetooth;
    FakeSystemSettings systemSettings;

    ServiceSet serviceSet{runtime(),
                          {platform.facilities(), links, probeSocket, bluetooth.facilities(), systemSettings}};
    const AppServices services = serviceSet.services();
    DriverInstaller& installer = services.installer;
    PrinterLookupTable& registry = services.lookupTable;
};

}
