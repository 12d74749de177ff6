/*
 * Tests the tools and command tabs of the settings window by pressing their buttons. The outcome
 * is read in three places: the text on show, the state mirrored to support, and what reached the
 * scripted printer or the system's tools. The fixture plugs in one printer with a USB queue, and
 * the tests change its registry entry, its links or the row that the window opens on to get to the
 * other cases. Waiting goes by the fixture's clock, except where a real socket or a started
 * program has to answer, which takes real time.
 */
#include "core/Compose.h"
#include "share/RawCommandFilter.h"
#include "share/ShareSeenStore.h"
#include "ui/settings/fakes/ToolsWindowTest.h"
#include "ui/settings/model/ToolTiles.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>

namespace corvane::test {

namespace {

using testing::AllOf;

class ToolsTabTest : public ToolsWindowTest {
protected:
    // Opens a new window for the row and collects the disabled tiles in the order of toolTiles().
    // That window stays open, so the caller can go on working with it. Each tile needs a button
    // with its label, because findButton returns null if there is none.
    QList<int> disabledTiles(const InstalledPrinter& row) {
        open(row);
        QList<int> numbers;
        for (const ToolTile& tile : toolTiles()) {
            if (!findButton(*window, tile.label)->isEnabled())
                numbers.append(tile.number);
        }
        return numbers;
    }

    // The registry key is the serial and the kind of connection, so this reaches the USB entry
    // alone.
    void editEntry(const std::function<void(PrinterLookupEntry&)>& edit) {
        ASSERT_TRUE(registry.updateEntry(QString(serial) + ":USB", edit));
    }

    // Goes through the clipboard because typing would not test what pasting does to the bytes. A
    // dialog with a text area has to be open.
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        openDialog(*window)->findChild<QPlainTextEdit*>()->paste();
    }

    const InstalledPrinter queue = addUSBQueue(serial);
    ScriptedPrinter& printer = links.bus.plug(serial);
};

TEST_F(ToolsTabTest, TilesThatCannotWorkAreDisabled) {
    EXPECT_THAT(disabledTiles(queue), ElementsAre(13, 15));
    screenshot(*window, "tools-tab");
    // The open window takes the change over by itself: WiFi Setup becomes available although the
    // serial ends in E.
    editEntry([](auto& entry) { entry.wifiEnabled = "yes"; });
    EXPECT_TRUE(findButton(*window, "WiFi\nSetup")->isEnabled());

    InstalledPrinter other = queue;
    other.serialNumber = "7731W00002w";
    other.status = PrinterConnectionStatus::unknown;
    EXPECT_THAT(disabledTiles(other), ElementsAre(2, 3, 6, 7, 9, 10, 11, 12, 14, 15));

    other.status = PrinterConnectionStatus::online;
    // Now the queue is one that another computer shares, and the tiles depend on what
    // ShareSeenStore holds about that computer.
    other.deviceURI = "ipp://10.0.0.9:6311/ipp/print/7731W00002w/usb";
    ShareSeen share{.api = 1, .allowed = {"identify", "raw"}};
    // The key has a capital W where the row's serial has a small one, and the entry is found all
    // the same: tiles 6 and 7 are enabled.
    ShareSeenStore::save({{"7731W00002W/usb", share}}, ShareSeenStore::path(paths));
    EXPECT_THAT(disabledTiles(other), ElementsAre(2, 3, 5, 9, 10, 11, 12, 13, 14, 15));
    // The list of what is allowed has not changed, yet with api 0 it no longer counts, and tiles 6
    // and 7 are disabled as well.
    share.api = 0;
    ShareSeenStore::save({{"7731W00002W/usb", share}}, ShareSeenStore::path(paths));
    EXPECT_THAT(disabledTiles(other), ElementsAre(2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15));
    chooseSegment(*window, "Command");
    click(*window, "Send Command");
    EXPECT_THAT(shown(), HasText("Not available for a shared printer. Use the buttons"));

    VelmoraTheme::install(VelmoraTheme::Scheme::dark);
    EXPECT_THAT(disabledTiles({.connectionType = "Bluetooth", .status = other.status, .serialNumber = "7731M00003B"}),
                ElementsAre(1, 8, 12, 13, 14));
    EXPECT_TRUE(findButton(*window, toolTiles()[0].driverlessHelp));
    screenshot(*window, "tools-tab-dark");
}

TEST_F(ToolsTabTest, ADoubleClickSendsOnceAndAPrinterOutOfReachIsAFailure) {
    open(queue);
    click(*window, "Identify\nPrinter");
    // Pressed before the first click has been dealt with. The single session below shows that the
    // second one was dropped.
    press("Identify\nPrinter");
    EXPECT_THAT(result(), HasText("Identify sequence sent"));
    EXPECT_EQ(printer.sessions().size(), 1);
    links.bus.unplug(serial);
    press("Identify\nPrinter");
    EXPECT_THAT(result(), HasText("Command failed: "));

    const auto& frozen = links.network.addPrinter("10.0.0.5");
    // One address is marked as frozen and the other has no printer at all. Both have to end in a
    // message, and the frozen printer must not even be contacted.
    links.state.markFrozen("10.0.0.5", "frozen", clock.now());
    for (const char* address : {"10.0.0.5", "10.0.0.6"}) {
        open(addNetworkQueue("7731R00002E", address));
        for (const char* tile : {"Calibrate\nLabel", "Restart\nPrinter"}) {
            press(tile);
            EXPECT_THAT(result(), HasText("Command failed: ")) << address << tile;
        }
    }
    EXPECT_EQ(frozen.received(), "");
}

TEST_F(ToolsTabTest, RenamingChangesOnlyTheDescriptionAndDeletingClosesTheWindow) {
    open(queue);
    press("Rename\nPrinter");
    screenshot(*openDialog(*window), "tools-rename");
    // The quotes must reach lpadmin and the window title unchanged. The queue keeps its name,
    // since -D sets nothing but the description.
    typeInto(openDialog(*window)->findChild<QLineEdit*>(), "Desk \"2\"");
    click(*window, "Rename");
    EXPECT_EQ(result(), "Printer renamed to \"Desk \"2\"\".");
    EXPECT_EQ(tools.commandLines("lpadmin").value(0), compose("lpadmin -p {} -D Desk \"2\"", queue.name));
    EXPECT_EQ(window->windowTitle(), "Settings: Desk \"2\"");

    press("Delete\nPrinter");
    EXPECT_THAT(shown(), HasText("remove \"Desk \"2\"\" from this computer?"));
    links.bus.unplug(serial); // Or it would be installed again.
    click(*window, "Proceed");
    EXPECT_TRUE(eventually(clock, [&] { return !window->isVisible(); }));
    EXPECT_THAT(cups.names(), IsEmpty());

    // The row is still known here but its queue is gone, so both actions have to fail.
    open(queue);
    press("Rename\nPrinter");
    click(*window, "Rename");
    EXPECT_EQ(result(), "Failed to rename printer.");
    // lpadmin -p adds a queue if the name is unknown, so renaming could have brought the deleted
    // one back.
    EXPECT_THAT(cups.names(), IsEmpty());
    press("Delete\nPrinter");
    click(*window, "Proceed");
    EXPECT_THAT(result(), HasText("Failed to remove printer."));
    clock.advance(60s);
}

TEST_F(ToolsTabTest, PastedCodeKeepsItsBytesAndOnlyFilesCanBeDropped) {
    open(queue);
    press("Raw Print\nZPL/TSPL");
    EXPECT_FALSE(findButton(*window, "Send to Printer")->isEnabled());
    screenshot(*openDialog(*window), "tools-raw-print");
    EXPECT_THAT(shown(), Not(HasText("labelpipe"))) << "a tool that only the maker's site, not configured, tells of";
    // Reading the text back from a Qt text widget would turn the no-break space into a plain one
    // and the line ends into single line feeds. The code is 13 bytes long in UTF-8, since the
    // no-break space and the é take two each.
    const QString code = "A\r\nB\u00A0é\n\rC\r\n";
    paste(code);
    click(*window, "Send to Printer");
    // Nothing can be dropped while the code is still being sent.
    EXPECT_FALSE(dropFiles(*window, {file("late")}));
    settle();
    EXPECT_EQ(printer.received(), code.toUtf8());
    EXPECT_EQ(subsheets().rawPrintStatus, "✓ Sent 13 byte(s) successfully.");

    QDir().mkpath(file("labels"));
    // Neither can be printed, and the message gives a reason for each. The folder keeps its name
    // in it although the path ends in a slash, after which a plain file name would be empty.
    EXPECT_TRUE(dropFiles(*window, {file("labels/"), file("gone.zpl")}));
    EXPECT_THAT(shown(), HasText("✗ Nothing to print: labels — a folder; gone.zpl — not found"));
    links.bus.unplug(serial);
    // The sheet still holds the pasted code, so it can be sent again without another paste.
    click(*window, "Send to Printer");
    settle();
    EXPECT_THAT(shown(), HasText("✗ Send failed: "));
    screenshot(*openDialog(*window), "tools-raw-print-failed");
}

/// The computer that shares the printer has taken each request and is still sending it over Bluetooth.
TEST_F(ToolsTabTest, WhatTheSharingComputerIsStillSendingIsNotCalledAFailure) {
    QTcpServer relay; // At an address that is not this computer's by name, as another computer's is.
    ASSERT_TRUE(relay.listen(QHostAddress("127.0.0.2")));
    // Kept by socket, because a request may arrive in several pieces and readyRead then fires for
    // each of them.
    std::map<QTcpSocket*, QByteArray> requests;
    QObject::connect(&relay, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = relay.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&requests, socket] {
            QByteArray& request = requests[socket] += socket->readAll();
            const qsizetype headerEnd = request.indexOf("\r\n\r\n");
            // Header names may come in any case, so the search runs on a lower-case copy, whose
            // positions are the same as in the original.
            const qsizetype lengthAt = request.toLower().indexOf("content-length:");
            if (headerEnd < 0 || lengthAt < 0 || lengthAt > headerEnd)
                return;
            const qsizetype lineEnd = request.indexOf("\r\n", lengthAt);
            // 15 is the length of "content-length:" and the 4 below that of the blank line. With
            // the header ending at 100 and a length of 20, the answer goes out once 124 bytes are
            // there.
            const qsizetype length = request.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
            if (request.size() - headerEnd - 4 < length)
                return;
            // A 502 would be a failure by itself. The code in the body tells that the request was
            // accepted, and the window has to go by that.
            socket->write("HTTP/1.1 502 Bad Gateway\r\nConnection: close\r\n\r\n"
                          R"({"ok":false,"code":"still-sending"})");
            socket->disconnectFromHost();
        });
    });
    // The key matches the end of the queue's URI, the serial followed by bt for Bluetooth.
    ShareSeenStore::save({{"7731W00002W/bt", {.api = 1, .allowed = {"identify", "raw"}}}}, ShareSeenStore::path(paths));
    open({.connectionType = "Bluetooth",
          .status = PrinterConnectionStatus::online,
          .serialNumber = "7731W00002W",
          .deviceURI = compose("ipp://127.0.0.2:{}/ipp/print/7731W00002W/bt", relay.serverPort())});
    const QString stillSending = "The computer that shares this printer is still sending it, and it may still print";

    // In real time: the manual clock would run out the relay's wait while the answer is on its way.
    click(*window, "Identify\nPrinter");
    ASSERT_TRUE(eventually([&] { return window->model().resultAlert.isOpen(); }));
    const QString identified = result();
    EXPECT_THAT(identified, HasText(stillSending));
    EXPECT_THAT(identified, Not(HasText("failed")));

    press("Raw Print\nZPL/TSPL");
    paste("^XA^FDonce^FS^XZ");
    click(*window, "Send to Printer");
    EXPECT_TRUE(eventually([&] { return subsheets().rawPrintStatus.contains(stillSending); }));
    EXPECT_THAT(subsheets().rawPrintStatus, Not(HasText("✗")));
    // One request for Identify and one for the raw print. Sending either again could print it
    // twice. The sockets stay alive as children of the relay, so each connection has a key of its
    // own.
    EXPECT_EQ(requests.size(), 2);
}

// The printer runs a line only at its line end, and a sharing computer refuses data that ends inside one.
TEST_F(ToolsTabTest, TypedCodeWhoseLastLineHasNoEndGetsOne) {
    open(queue);
    press("Raw Print\nZPL/TSPL");
    paste("SIZE 2,1\nCLS\nPRINT 1");
    click(*window, "Send to Printer");
    settle();
    // The added end is CR LF although the pasted lines end in a line feed: 9 + 4 + 7 bytes and 2
    // more make the 22 reported below.
    EXPECT_EQ(printer.received(), "SIZE 2,1\nCLS\nPRINT 1\r\n");
    EXPECT_EQ(subsheets().rawPrintStatus, "✓ Sent 22 byte(s) successfully.");
    EXPECT_EQ(RawCommandFilter::check(printer.received()), std::nullopt);
}

TEST_F(ToolsTabTest, SupportSeesTheTranscriptWithoutItsSecrets) {
    printer.on("ALLCONFIG", "Density: 8\r\nWifi Pin: hunter22\r\n");
    open(queue, "Command");
    // The tab may hold more than one text area, so the one for typing is picked by its accessible
    // name.
    for (QPlainTextEdit* area : window->findChildren<QPlainTextEdit*>()) {
        if (area->accessibleName() == u"Send Commands")
            typeInto(area, " allconfig ");
    }
    click(*window, "Send Command");
    EXPECT_FALSE(findButton(*window, "Sending…")->isEnabled());
    settle();
    // The typed text goes out trimmed and in capitals, after the lines that begin a session by
    // asking for the serial.
    EXPECT_EQ(printer.received(),
              "\x1B!exit\r\nOUT \"SERIAL = \";GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\nALLCONFIG\r\n");
    screenshot(*window, "tools-command");
    click(*window, "Copy");
    // The user's own copy keeps the password, while the mirrored text below must not have it.
    EXPECT_THAT(QGuiApplication::clipboard()->text(), HasText("hunter22"));
    // A reference to the live state and not a copy, so the last line of this test sees it emptied.
    const auto& mirrored = services.mirrors.openCommandTabUIState.value();
    EXPECT_THAT(mirrored->commandResult, AllOf(HasText("Density: 8"), Not(HasText("hunter22"))));

    click(*window, "Send Command");
    // The window goes away in the middle of a command. The second session shows that the command
    // was still carried out.
    window.reset();
    settle();
    EXPECT_EQ(printer.sessions().size(), 2);
    EXPECT_FALSE(mirrored);
}

TEST_F(ToolsTabTest, NetworkSetUpNeedsTheCableAndTheInterface) {
    open(queue);
    // The window was opened with the cable in, so the check has to take place when the tile is
    // pressed.
    links.bus.unplug(serial);
    press("Ethernet\nSetup");
    EXPECT_THAT(shown(), HasText("USB Cable Required"));
    click(*window, "OK");

    links.bus.plug(serial);
    // The hardware address is what counts: with one present the sheet opens although Ethernet is
    // reported as off. With the zeros further down it does not.
    editEntry([](auto& entry) { entry.ethernetEnabled = "no", entry.ethernetMAC = "02-00-00-00-00-01"; });
    press("Ethernet\nSetup");
    EXPECT_EQ(services.mirrors.openReconnectInfo.value()->connection, "Ethernet");
    EXPECT_TRUE(openDialog(*window));
    emit services.remoteBus.closeReconnect();
    EXPECT_FALSE(openDialog(*window));
    clock.advance(60s); // The read that the sheet began runs to its end.

    editEntry([](auto& entry) { entry.ethernetMAC = "00:00:00:00:00:00"; });
    click(*window, "Ethernet\nSetup");
    EXPECT_TRUE(eventually(clock, [&] { return shown().contains("Ethernet Not Available"); }));
    click(*window, "OK");
    // OK closes the window after this alert, whereas after the one about the cable it stayed open.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ToolsTabTest, BluetoothSetUpPairsAndInstallsAndRepairOpensTheGuide) {
    // Puts the hardware address into the registry entry, opens the choice and presses one of its
    // two buttons. Each call must find the dialog of the one before already closed or replaced by
    // a result.
    const auto choose = [&](const QString& mac, const QString& choice) {
        editEntry([&](auto& entry) { entry.bluetoothEnabled = "YES", entry.bluetoothMAC = mac; });
        press("Bluetooth\nSetup");
        screenshot(*openDialog(*window), "tools-bluetooth-choice");
        click(*window, choice);
    };
    const QString classic = "00-77-31-0B-00-01";
    open(queue);
    choose({}, "Set Up & Connect");
    EXPECT_THAT(result(), HasText("can be read, then try Bluetooth Setup again."));
    // The hardware address leads to the kind of Bluetooth: this one is handled as BLE, which has
    // no pairing to repair, and the one in classic has to be paired.
    choose("DC-0D-30-0B-00-01", "Repair Connection");
    EXPECT_THAT(result(), HasText("nothing to re-pair"));
    platform.printSystem.folderPaths.backends = file("backends");
    // An empty file with the backend's name is enough for the BLE set-up to go through here.
    writeFile(file("backends/velble"), {});
    choose("DC-0D-30-0B-00-01", "Set Up & Connect");
    EXPECT_THAT(result(), HasText("✓ Bluetooth (BLE) printer set up."));

    // No printer is there yet to pair with, so the user is asked to do it by hand. With the
    // printer added below, the same choice pairs and installs it.
    choose(classic, "Set Up & Connect");
    EXPECT_THAT(result(), HasText("needs to be paired manually"));
    bluetooth.classic.addPrinter(classic, false);
    choose(classic, "Set Up & Connect");
    EXPECT_THAT(result(), HasText("✓ Bluetooth printer paired (PIN 0000)"));
    EXPECT_THAT(tools.commandLines("lpadmin"), Contains(HasText("bluetooth://")));
    // The user may read the PIN in the result, but it must stay out of the log.
    EXPECT_THAT(installerLog(), AllOf(HasText("auto-pair ok:true"), Not(HasText("PIN 0000"))));

    choose(classic, "Repair Connection");
    settle();
    ASSERT_TRUE(openDialog(*window));
    EXPECT_THAT(installerLog(), HasText("opening the Bluetooth fix guide"));
    openDialog(*window)->reject();

    // With the Bluetooth service silent the guide could not help, so the message says how to
    // restart the service.
    bluetooth.radio.setAuthorization(BluetoothAuthorization::restricted, BluetoothBlock::serviceSilent);
    choose(classic, "Repair Connection");
    EXPECT_THAT(result(),
                HasText("The system's Bluetooth service (bluetoothd) doesn't answer. Restart it (sudo systemctl "
                        "restart bluetooth), then try again."));
}

TEST_F(ToolsTabTest, SampleLabelsOpenInTheBrowserOrElseInTheViewerOrSaySoWhereNothingOpensThem) {
    // Nothing opens PDF files here: the window says so, and where the sample is.
    open(queue);
    press("Print\nSample Label");
    ASSERT_TRUE(eventually(clock, [&] { return window->model().resultAlert.isOpen(); }));
    screenshot(*openDialog(*window), "tools-sample-not-opened");
    EXPECT_THAT(result(), HasText(compose("Nothing on this computer opens PDF files, so the sample label could not be "
                                          "shown. It is saved as {}: open it with a PDF viewer",
                                          paths.supportFile("sample.pdf"))));
    // PDF measures in points, 72 to the inch: 4 × 72 = 288 and 6 × 72 = 432.
    EXPECT_THAT(readFile(paths.supportFile("sample.pdf")), HasText("/MediaBox [0 0 288 432]"));
    EXPECT_THAT(opened.links, IsEmpty());

    qputenv("XDG_DATA_DIRS", file("share").toUtf8());
    // Writes a desktop entry that copies the opened file to the given name, so the copy shows
    // which application was started and with what. The second Exec belongs to an action and must
    // not be used: it runs false and would copy nothing.
    const auto application = [&](const QString& name, const QString& seen) {
        writeFile(file("share/applications/" + name),
                  compose("[Desktop Entry]\nExec=cp %F \"{}\"\n[Desktop Action x]\nExec=false\n", file(seen)).toUtf8());
    };
    application("viewer.desktop", "in viewer");
    tools.on("xdg-mime query default application/pdf", "viewer.desktop\n");
    chooseFromMenu(*window, "4x6\" Label (default)");
    // The copy is made by a started program, so this waits in real time, and for content, since
    // the file exists before it is filled.
    EXPECT_TRUE(eventually([&] { return QFileInfo(file("in viewer")).size() > 0; }));

    // The viewer is still set up, so a copy made by this entry shows that the browser comes first.
    application("browser.desktop", "in browser");
    tools.on("xdg-mime query default x-scheme-handler/https", "browser.desktop\n");
    chooseFromMenu(*window, "2.25x1.25\" Label");
    EXPECT_TRUE(eventually([&] { return QFileInfo(file("in browser")).size() > 0; }));
    // 2.25 × 72 = 162 and 1.25 × 72 = 90.
    EXPECT_THAT(readFile(file("in browser")), HasText("/MediaBox [0 0 162 90]"));
    EXPECT_THAT(opened.links, IsEmpty());
}

TEST_F(ToolsTabTest, AStarOpensTheReviewPage) {
    configuration.driverServiceURL = "https://drivers.example.com";
    // The & has to arrive as %26, or the rest of the id would be read as another parameter.
    platform.hardware.id = "a&b";
    open(queue);
    press("Leave a\nReview");
    EXPECT_THAT(shown(), HasText("Velmora TQ7731R Ethernet Thermal Label Printer"));
    QEvent hover(QEvent::Enter);
    // Sent directly to the button, so the screenshot shows the stars as they look under the
    // pointer.
    QCoreApplication::sendEvent(findButton(*window, "4 of 5 stars"), &hover);
    screenshot(*openDialog(*window), "tools-review");
    click(*window, "3 of 5 stars");
    EXPECT_FALSE(openDialog(*window));
    EXPECT_THAT(opened.links, ElementsAre("https://drivers.example.com/amazon/productreview.php?stars=3&model=7731R&"
                                          "serial=7731R00001E&hwid=a%26b&platform=Mac"));

    EXPECT_EQ(reviewProductName("7731M", "1w"), "Velmora TQ7731M WiFi Thermal Label Printer");
    EXPECT_EQ(reviewProductName("7731M", {}), "Velmora TQ7731M USB Thermal Label Printer");
    EXPECT_EQ(reviewProductName("7731R", "1W"), "Velmora TQ7731R Thermal Label Printer");
}

}

}
