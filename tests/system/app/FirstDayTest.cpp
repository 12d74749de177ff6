#include "app/TessaroApp.h"
#include "kit/HostTest.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"
#include "sample-label/SampleLabel.h"
#include "ui/settings/fakes/SettingsWindow.h"
#include "ui/widgets/fakes/Screen.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QRegularExpression>

namespace corvane::test {

namespace {

using enum EditFieldKind;

/// A new user's first day, through the real program: its window here, and the engine and Bluetooth agent that it
/// starts as its own background processes. Every label is told apart by its barcode.
class FirstDayTest : public SystemAppTest {
protected:
    void TearDown() override {
        if (app)
            closeWindow();
        SystemAppTest::TearDown();
    }

    /// As the program does when its last window closes: everything in this process ends, the agents go on.
    void closeWindow() {
        const bool hasListedPrinters = !installer().state.installedPrinters().isEmpty();
        app->mainWindow.close();
        settle();
        app.reset();
        if (hasListedPrinters)
            letRebuildsFinish();
        stopServices();
    }

    /// The queue of that printer on that connection, once it is listed with that kind of device URI.
    std::optional<InstalledPrinter> queueOf(const sim::SimulatedPrinter& printer, const QString& connectionType,
                                            const QString& uriStart) {
        for (const InstalledPrinter& queue : installer().state.installedPrinters()) {
            if (queue.serialNumber == printer.serial() && queue.connectionType == connectionType &&
                queue.deviceURI.startsWith(uriStart))
                return queue;
        }
        return std::nullopt;
    }

    static QByteArray labelWith(const QString& barcode) {
        return sample::ShippingLabel{.barcode = barcode}.as(sample::Format::pdf);
    }

    void print(const QString& queue, const QString& barcode) {
        writeFile(host.home() + "/label.pdf", labelWith(barcode));
        ASSERT_THAT(host.run({"lp", "-d", queue, host.home() + "/label.pdf"}), Succeeded());
    }

    /// Waits for the printer's next label, and that it came by that road, at the document's 4 × 6 inches, and scans as
    /// that barcode.
    void expectLabel(const sim::SimulatedPrinter& printer, int count, sim::Transport road, const QString& barcode) {
        ASSERT_TRUE(eventually([&] { return printer.labelCount() >= count; }, 120s)) << printer.serial().toStdString();
        EXPECT_EQ(printer.labelCount(), count) << "a label came out twice";
        const sim::Label label = printer.labels().last();
        EXPECT_EQ(label.transport, road);
        EXPECT_EQ(label.size, QSize(812, 1218));
        EXPECT_THAT(label.barcodeTexts(), Contains(barcode));
        EXPECT_THAT(printer.errors(), IsEmpty());
    }

    std::optional<TessaroApp> app;
    Host other{"host-b", "10.77.0.101"};
};

TEST_F(FirstDayTest, FromTheTermsToThreePrintersASettingAShareAndPrintingAfterTheWindowHasClosed) {
    sim::UsbPrinter desk(sim::Identity::usbOnly());
    sim::NetworkPrinter warehouse("10.77.0.3", sim::Identity::ethernet(2));
    // A Bluetooth printer tells its address over USB, so it starts with the cable in, as it does on a desk.
    sim::UsbPrinter wireless(sim::Identity::bluetoothLE());
    sim::SimulatedBlueZ bluez;
    bluez.add(wireless);

    app.emplace(services());
    await(app->launch(testhost::program("corvane"), {}));
    MainWindow& window = app->mainWindow;
    ASSERT_TRUE(eventually([&] { return findButton(window, "Accept") && findButton(window, "Accept")->isEnabled(); }));
    click(window, "Accept");

    // The two cabled ones start on the maker's driver and are then moved to the engine.
    std::optional<InstalledPrinter> deskRow, warehouseRow, wirelessRow;
    ASSERT_TRUE(eventually(
        [&] {
            deskRow = queueOf(desk, "USB", "ipp://");
            warehouseRow = queueOf(warehouse, "Ethernet", "ipp://");
            wirelessRow = queueOf(wireless, "Bluetooth", "");
            return deskRow && warehouseRow && wirelessRow;
        },
        180s))
        << host.run({"lpstat", "-v"}).text().toStdString();
    const QString deskQueue = deskRow->name, warehouseQueue = warehouseRow->name, wirelessQueue = wirelessRow->name;
    ASSERT_TRUE(eventually([&] {
        const QString shown = visibleText(window);
        return shown.contains(deskRow->displayName) && shown.contains(warehouseRow->displayName) &&
               shown.contains(wirelessRow->displayName) && shown.contains(" printers online");
    })) << visibleText(window);
    screenshot(window, "first-day-three-printers");

    print(deskQueue, "CV0000000001");
    expectLabel(desk, 1, sim::Transport::usb, "CV0000000001");
    print(warehouseQueue, "CV0000000002");
    expectLabel(warehouse, 1, sim::Transport::tcp, "CV0000000002");
    print(wirelessQueue, "CV0000000003");
    expectLabel(wireless, 1, sim::Transport::bluetoothLE, "CV0000000003");

    // A faster print speed, saved from the settings window, reaches the printer.
    {
        const auto settings = openSettings(services(), *deskRow);
        ASSERT_TRUE(eventually([&] { return !settings->model().configuration->refreshStatus().isRefreshing; }));
        edit(*settings, speed, {{}, {"4"}});
        click(*settings, "Save Print Settings");
        ASSERT_TRUE(eventually([&] { return openDialog(*settings) != nullptr; }));
        click(*settings, "OK");
        EXPECT_EQ(settings->model().edits->saveAlert.alert().message, "Saved 1 change(s) to the printer.");
        EXPECT_THAT(desk.commands(), Contains("SPEED 4"));
    }

    // Another computer finds the printer among this one's shares, and prints to it through a queue of its own.
    const QString sharedPath = QString(deskRow->deviceURI).section(u'/', 3);
    QString sharedURI;
    ASSERT_TRUE(eventually([&] {
        for (const QString& found : other.run({"ippfind", "-T", "3", "_ipp._tcp"}).text().split(u'\n')) {
            if (found.endsWith(sharedPath))
                sharedURI = found.trimmed();
        }
        return !sharedURI.isEmpty();
    }));
    other.installFile("/tmp/label.pdf", labelWith("CV0000000004"));
    ASSERT_THAT(other.run({"lpadmin", "-p", "FromHostA", "-E", "-m", "everywhere", "-v", sharedURI}), Succeeded());
    ASSERT_TRUE(eventually([&] {
        return other.run({"lpoptions", "-p", "FromHostA", "-l"}).text().contains("PageSize");
    }));
    ASSERT_THAT(other.run({"lp", "-d", "FromHostA", "/tmp/label.pdf"}), Succeeded());
    expectLabel(desk, 2, sim::Transport::usb, "CV0000000004");

    // The Bluetooth agent takes over the spool once the window's process has gone, and the engine serves on.
    closeWindow();
    print(wirelessQueue, "CV0000000005");
    expectLabel(wireless, 2, sim::Transport::bluetoothLE, "CV0000000005");
    EXPECT_EQ(log.text().count(QRegularExpression(R"(Job \S+: ok=true)")), 1)
        << "this process should have printed only the first Bluetooth label";
    print(deskQueue, "CV0000000006");
    expectLabel(desk, 3, sim::Transport::usb, "CV0000000006");
}

}

}
