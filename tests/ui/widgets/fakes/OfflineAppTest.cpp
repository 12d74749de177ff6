/*
 * Puts installed printers into the fixture's fake services without any hardware. The USB and
 * network variants fill in an online printer and its device URI, then pass it to a common step
 * that enters it in CUPS, the registry and the published list.
 */
#include "ui/widgets/fakes/OfflineAppTest.h"

#include "queues/DeviceURI.h"

namespace corvane::test {

namespace {

// The model is worked out from the serial number, and the names from both. The device URI stays
// empty: the caller must set it before the printer is added.
InstalledPrinter onlinePrinter(const QString& serial, const QString& connectionType) {
    const QString model = detectModel(serial);
    const QueueNames names = QueueNames::plain(model, serial, connectionType);
    return {.name = names.queueName,
            .displayName = names.displayName,
            .connectionType = connectionType,
            .model = model,
            .status = PrinterConnectionStatus::online,
            .serialNumber = serial};
}

}

InstalledPrinter OfflineAppTest::addQueue(const InstalledPrinter& printer) {
    InstalledPrinter added = printer;
    // A taken queue name gets the end of the serial number: for "7731R00001E" that is "-00001E".
    // This comes before the three entries below, so that they agree on the name. A test should go
    // on with the returned printer, not with the one it passed in.
    if (cups.names().contains(added.name))
        added.name += u'-' + added.serialNumber.right(6);
    cups.add(
        {.name = added.name, .uri = added.deviceURI, .description = added.displayName, .ppd = FakeCups::vendorPPD()});
    registry.upsert(PrinterLookupEntry::fromInstalledPrinter(added, configuration.devices, clock.now()));
    installer.state.editInstalledPrinters([&](QList<InstalledPrinter>& printers) { printers.append(added); });
    return added;
}

InstalledPrinter OfflineAppTest::addUSBQueue(const QString& serial) {
    InstalledPrinter printer = onlinePrinter(serial, "USB");
    printer.deviceURI = usbDeviceURI(printer.model, serial).value();
    return addQueue(printer);
}

InstalledPrinter OfflineAppTest::addNetworkQueue(const QString& serial, const QString& ip,
                                                 const QString& connectionType) {
    InstalledPrinter printer = onlinePrinter(serial, connectionType);
    printer.ipAddress = ip;
    printer.deviceURI = socketURI(ip).value();
    return addQueue(printer);
}

}
