// Delete Printer on a USB printer that stays plugged in, over the test host's real CUPS: the refresh that follows the
// deletion gives the printer its queue again, so the question says so, and what the lists show is what CUPS has.

#include "core/Compose.h"
#include "link/EngineStatusFiles.h"
#include "printer-sim/LanPort.h"
#include "ui/settings/fakes/SettingsWindow.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QLineEdit>

namespace corvane::test {

namespace {

using Discovery = DriverInstaller::Discovery;

class DeletePrinterTest : public SystemAppTest {
protected:
    void TearDown() override {
        window.reset();
        SystemAppTest::TearDown();
    }

    [[nodiscard]] std::optional<InstalledPrinter> listed(const QString& queue) {
        for (const InstalledPrinter& row : installer().state.installedPrinters()) {
            if (row.name == queue)
                return row;
        }
        return std::nullopt;
    }

    /// The queue's description, as print dialogs show it.
    [[nodiscard]] QString cupsName(const QString& queue) const {
        const QString text = host.run({"lpstat", "-l", "-p", queue}, {{"LC_ALL", "C"}}).text();
        static const QRegularExpression description(R"(Description: (.*)\n)");
        return description.match(text).captured(1);
    }

    /// Clicks the tile and waits for what it opens.
    void press(const QString& tile) {
        click(*window, tile);
        ASSERT_TRUE(eventually([&] { return openDialog(*window) != nullptr; })) << tile.toStdString();
    }

    FastClock fastClock{4};
    std::unique_ptr<MoreSettingsSheet> window;
};

}

TEST_F(DeletePrinterTest, APrinterThatStaysPluggedInIsToldToComeBackAndComesBackUnderCupssName) {
    startServices(fastClock);
    const sim::UsbPrinter plugged;
    // Through the engine, as on a desk: its queue's address names no serial, which the naming rule reads otherwise.
    const auto engine = host.start({"corvane", "--print-engine"});
    ASSERT_TRUE(eventually([&] {
        return EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(paths)))
            .contains(plugged.serial() + "/usb");
    })) << engine->output().toStdString();
    await(installer().scanAndInstallUSB());
    await(installer().refreshInstalledPrintersList(Discovery::skip));
    const QString queue = "Velmora-7731R";
    ASSERT_TRUE(listed(queue)) << host.run({"lpstat", "-v"}).text().toStdString();
    const QString defaultName = cupsName(queue);
    ASSERT_EQ(defaultName, "Velmora 7731R");

    window = openSettings(services(), *listed(queue), "Tools");
    press("Rename\nPrinter");
    typeInto(openDialog(*window)->findChild<QLineEdit*>(), "Dock 7 Labels");
    click(*window, "Rename");
    ASSERT_TRUE(eventually([&] { return listed(queue) && listed(queue)->displayName == "Dock 7 Labels"; }));
    click(*window, "OK");
    letRebuildsFinish();

    press("Delete\nPrinter");
    const QString question = visibleText(*openDialog(*window));
    screenshot(*openDialog(*window), "delete-plugged-in-printer");
    EXPECT_THAT(question, HasText("remove \"Dock 7 Labels\" from this computer?"));
    EXPECT_THAT(question, HasText("It is plugged in by USB, so Corvane adds it again in a moment"));
    click(*window, "Proceed");
    EXPECT_TRUE(eventually([&] { return !window->isVisible(); }));

    // Made again by the refresh that the deletion starts, which lists it at once under the name that CUPS gave it.
    ASSERT_TRUE(eventually([&] { return listed(queue) && listed(queue)->displayName != "Dock 7 Labels"; }));
    EXPECT_EQ(listed(queue)->displayName, defaultName);
    EXPECT_EQ(cupsName(queue), defaultName);
    const auto entry = services().lookupTable.find(plugged.serial(), "USB");
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->displayName, "Dock 7 Labels");
    EXPECT_THAT(engine->stop(), Succeeded());
}

/// Unplugged first, it stays removed, and the question says nothing of its coming back.
TEST_F(DeletePrinterTest, APrinterThatIsUnpluggedFirstStaysRemoved) {
    startServices(fastClock);
    sim::UsbPrinter plugged;
    await(installer().scanAndInstallUSB());
    await(installer().refreshInstalledPrintersList(Discovery::skip));
    const QString queue = "Velmora-7731R";
    ASSERT_TRUE(listed(queue));
    InstalledPrinter row = *listed(queue);
    plugged.usb.unplug();
    row.status = PrinterConnectionStatus::offline;

    window = openSettings(services(), row, "Tools");
    press("Delete\nPrinter");
    const QString question = visibleText(*openDialog(*window));
    EXPECT_THAT(question, HasText("remove \"Velmora 7731R\" from this computer?"));
    EXPECT_THAT(question, Not(HasText("plugged in")));
    click(*window, "Proceed");
    EXPECT_TRUE(eventually([&] { return !window->isVisible(); }));
    letRebuildsFinish();
    EXPECT_FALSE(listed(queue));
    EXPECT_EQ(cupsName(queue), "");
}

/// The refresh after the deletion finds a network printer that answers, as it found it at first.
TEST_F(DeletePrinterTest, APrinterThatAnswersOnTheNetworkIsToldToComeBackAndComesBack) {
    startServices(fastClock);
    const sim::NetworkPrinter onLAN("10.77.0.2", sim::Identity::highResolution());
    ASSERT_TRUE(eventually([&] { return !await(installer().scanAndInstallUDP(1500ms)).isEmpty(); }));
    await(installer().refreshInstalledPrintersList(Discovery::skip));
    const QString queue = "Velmora-9902F-LAN";
    ASSERT_TRUE(listed(queue));

    window = openSettings(services(), *listed(queue), "Tools");
    press("Delete\nPrinter");
    EXPECT_THAT(visibleText(*openDialog(*window)),
                HasText("remove \"Velmora 9902F Ethernet\" from this computer? It answers on the network, so Corvane "
                        "adds it again at its next scan"));
    click(*window, "Proceed");
    EXPECT_TRUE(eventually([&] { return !window->isVisible(); }));
    letRebuildsFinish();
    EXPECT_EQ(cupsName(queue), "Velmora 9902F Ethernet");
}

}
