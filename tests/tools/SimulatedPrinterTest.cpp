/*
 * Checks the simulated printer's command language, memory, networks, timing and faults. Commands
 * go in through `exchange` or through sessions held open, and their effect is read from the
 * replies, often the `ALLCONFIG` report, from the state, or from the labels and sheets printed.
 * Some tests take a factory report first and compare later ones with it, so that a leftover
 * setting shows wherever it stands. The order of the exchanges carries the meaning: each is a
 * connection of its own, and a restart, a factory reset or `forget` between them decides what must
 * be left.
 */
#include "printer-sim/SimulatedPrinter.h"

#include "kit/Await.h"
#include "kit/Printing.h"

#include <gmock/gmock.h>

namespace corvane::sim {

using namespace testing;

namespace {

// A reply to this is whole only if it runs from `<T>` to `</T>`: the commands run between the two,
// so one that hangs leaves `</T>` out. The serial number in between says which printer answered.
QByteArray enveloped(const QByteArray& commands) {
    return "\x1b!exit\r\nOUT \"<T>\"\r\nOUT \"SERIAL = \";GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\n" +
           commands + "\r\nOUT \"</T>\"\r\n";
}

QStringList linesOf(const QByteArray& reply) {
    return QString::fromLatin1(reply).split("\r\n", Qt::SkipEmptyParts);
}

}

TEST(SimulatedPrinter, SettingsAreReportedBackUntilAFactoryReset) {
    // `LIMIT DENSITY 1` locks the density, so the 2 sent after it is ignored and 8 stays. At 8
    // dots a millimetre, 100 mm is 800 dots, and a gap of 0.25, in inches as it has no unit, is
    // 6.35 mm or 50.8 dots, reported as 51. `SET GAP` goes to the sensor in use, so the same
    // command lands in three different lines, depending on the `GAP` or `BLINE` before it.
    const QList<std::pair<QByteArray, QStringList>> cases{
        {"SPEED 4", {"Speed: 4"}},
        {"LIMIT DENSITY 0\nDENSITY 8\nLIMIT DENSITY 1\nDENSITY 2", {"Density: 8"}},
        {"SET PEEL ON\nSET TEAR OFF\nSET CUTTER OFF", {"Print Out: PEEL"}},
        {"DIRECTION 1,1", {"Print Direction: 1", "Mirror: ON"}},
        {"CODEPAGE 437\nCOUNTRY 049", {"Code Page: 437", "Country Code: 049"}},
        {"SIZE 100 mm,150 mm", {"Paper Width: 800", "Paper Size: 1200"}},
        {"LIMITFEED 799.21 dot\nOFFSET -3 dot", {"Limit Feed: 799", "Offset: -3"}},
        {"REFERENCE 10,-5\nSHIFT 1,2", {"Reference X: 10", "Reference Y: -5", "Shift X: 1", "Shift Y: 2"}},
        {"SET RIBBON ON\nSET HEAD OFF\nSET REPRINT OFF", {"Ribbon Flag: ON", "Carriage Open: OFF", "Reprint: OFF"}},
        {"GAP 0.25,0.05\nSET GAP 3", {"Gap Size: 51", "Gap Offset: 0.05", "Gap Intension: 3"}},
        {"BLINE 0.5,0.1\nSET GAP 5", {"Sensor Mode: BLINE", "Black Mark Size: 0.50", "Black Mark Intension: 5"}},
        {"GAP 0 mm,0 mm\nSET GAP 7", {"Sensor Mode: CONTINUOUS", "Continuous Intension: 7"}},
    };
    SimulatedPrinter printer;
    const QByteArray factoryReport = printer.exchange("ALLCONFIG\r\n");
    for (const auto& [commands, lines] : cases) {
        EXPECT_THAT(linesOf(printer.exchange(commands + "\r\nALLCONFIG\r\n")), IsSupersetOf(lines));
        EXPECT_EQ(printer.exchange("INITIALPRINTER\r\nALLCONFIG\r\n"), factoryReport);
    }
    EXPECT_THAT(printer.errors(), IsEmpty());

    // A command that can't be read changes nothing and is logged as sent; the check above that no
    // errors came before makes this the only one.
    EXPECT_EQ(printer.exchange("SIZE 4,six\r\nALLCONFIG\r\n"), factoryReport);
    EXPECT_THAT(printer.errors(), ElementsAre("not understood: SIZE 4,six"));
}

// A ZPL printer keeps its set-up for the next connection, and what the label prints with, until its power is cycled;
// what ^JUS saved outlasts that.
TEST(SimulatedPrinter, KeepsZplSetUpAcrossConnectionsUntilTheNextRestart) {
    const QList<std::pair<QByteArray, QStringList>> cases{
        {"^XA^MMP^MTT^MNM^MD5^PR2^XZ",
         {"ZPL Print Mode: P", "ZPL Media Type: T", "ZPL Media Tracking: M", "ZPL Darkness Adjust: 5",
          "ZPL Print Rate: 2"}},
        {"^XA^LH30,20^LS-10^LT12^POI^PMY^JMB^CI28^XZ",
         {"ZPL Label Home: 30,20", "ZPL Label Shift: -10", "ZPL Label Top: 12", "ZPL Orientation: I", "ZPL Mirror: Y",
          "ZPL Dots Mode: B", "ZPL Character Set: 28"}},
        {"~SD25\r\n~TA010\r\n~JSN\r\n", {"ZPL Darkness: 25", "ZPL Tear Off: 010", "ZPL Backfeed: N"}},
        {"^XA^LRY^MCN^XZ", {"ZPL Reverse Print: Y", "ZPL Map Clear: N"}},
    };
    SimulatedPrinter printer;
    const QByteArray factoryReport = printer.exchange("ALLCONFIG\r\n");
    for (const auto& [commands, lines] : cases) {
        SCOPED_TRACE(commands.toStdString());
        printer.exchange(commands);
        EXPECT_THAT(linesOf(printer.exchange("ALLCONFIG\r\n")), IsSupersetOf(lines));
        printer.exchange("\x1b!R");
        EXPECT_EQ(printer.exchange("ALLCONFIG\r\n"), factoryReport);
    }

    printer.exchange("^XA^LH30,20^MMP^JUS^XZ");
    printer.exchange("^XA^MMC^XZ");
    // `^MMC` was never saved, so the restart goes back to the saved `P`, and the label home 30,20
    // comes back as well: the box at 5,5 starts at 35,25.
    printer.exchange("~JR");
    printer.exchange("^XA^FO5,5^GB10,10,10^FS^XZ");
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_EQ(printer.labels()[0].options.value("^MM"), "P");
    EXPECT_EQ(printer.labels()[0].image().pixel(35, 25), qRgb(0, 0, 0)); // At the saved label home.
    // The factory reset must clear the saved copy too, or the restart after it would bring `P` and
    // 30,20 back.
    printer.exchange("INITIALPRINTER\r\n\x1b!R");
    // Leaves out the lines with the printer's mileage, since a label has been printed since the
    // factory report.
    const auto settingsIn = [](const QByteArray& report) {
        return linesOf(report).filter(QRegularExpression("^(?!.*Milage)"));
    };
    EXPECT_EQ(settingsIn(printer.exchange("ALLCONFIG\r\n")), settingsIn(factoryReport));
    EXPECT_THAT(printer.errors(), IsEmpty());
}

// Reverse print stays on for the labels after it, and a label that keeps its map is printed again under the next one,
// on later connections too, until each is turned back; a format that draws nothing clears the map as it ends.
TEST(SimulatedPrinter, KeepsReversePrintAndTheMapThatALabelKeeps) {
    SimulatedPrinter printer;
    // A solid box with a smaller one inside: burned twice it stays black, reversed the inner one comes out white.
    const QByteArray boxes = "^XA^FO0,0^GB40,40,40^FS^FO10,10^GB20,20,20^FS^XZ";
    // One entry for each label printed so far, true where the dot is black. The formats that only
    // set something print no label and so add no entry.
    const auto pixels = [&](QPoint at) {
        QList<bool> black;
        for (const Label& label : printer.labels())
            black.append(qGray(label.image().pixel(at)) < 128);
        return black;
    };
    printer.exchange("^XA^LRY^XZ");
    printer.exchange(boxes);
    printer.exchange("^XA^LRN^XZ" + boxes);
    EXPECT_EQ(pixels({20, 20}), (QList<bool>{false, true}));

    printer.forget();
    printer.exchange("^XA^MCN^FO100,100^GB10,10,10^FS^XZ");
    printer.exchange(boxes);
    printer.exchange("^XA^MCY^XZ");
    printer.exchange(boxes);
    // The small box at 100,100 is on its own label and on the next one, as the map was kept;
    // `^MCY` and the end of its format clear it, so the third label has only its own boxes.
    EXPECT_EQ(pixels({105, 105}), (QList<bool>{true, true, false}));
    EXPECT_EQ(pixels({20, 20}), (QList<bool>{false, true, true}));
    EXPECT_THAT(printer.errors(), IsEmpty());
}

// A label program's defaults for its fields (font, field orientation, bar widths) show among the options of the labels
// after them on the same connection, and not of the next connection's, nor in the report. What places a field, `^FW`'s
// justification, lasts longer, as a printer keeps it: `SimulatedLabels.AFieldEndsAtItsX…`.
TEST(SimulatedPrinter, KeepsFieldDefaultsForOneConnectionOnly) {
    SimulatedPrinter printer;
    const auto settings = [&] {
        return linesOf(printer.exchange("ALLCONFIG\r\n")).filter(QRegularExpression("^(?!.*Milage)"));
    };
    const QStringList before = settings();
    printer.exchange("^XA^CF0,60^FWR^BY3^FO1,1^FDa^FS^XZ^XA^FO1,1^FDb^FS^XZ");
    printer.exchange("^XA^FO1,1^FDc^FS^XZ");
    const QList<Label> labels = printer.labels();
    ASSERT_EQ(labels.size(), 3);
    for (const char* code : {"^CF", "^FW", "^BY"}) {
        EXPECT_TRUE(labels[1].options.contains(code)) << code;
        EXPECT_FALSE(labels[2].options.contains(code)) << code;
    }
    EXPECT_EQ(settings(), before);
}

// A file's bytes are data whatever they hold, a program's lines are kept until it runs, and a restart empties the
// memory, not the flash.
TEST(SimulatedPrinter, KeepsFilesAndRunsProgramsAsAPrinterDoes) {
    SimulatedPrinter printer;
    // The 13 bytes of the file are `SELFTEST`, a line end and the three bytes of a restart command
    // (8 + 2 + 3), so running any of them would print a sheet or count a restart. The lines up to
    // `EOP` are stored, not run.
    printer.exchange("DOWNLOAD F,\"NOTE.TXT\",13,SELFTEST\r\n\x1b!R\r\nDOWNLOAD \"GO.BAS\"\r\nSELFTEST\r\nEOP\r\n"
                     "download \"logo.bmp\",2,BM\r\n");
    EXPECT_THAT(printer.sheets(), IsEmpty());
    EXPECT_EQ(printer.state().restarts, 0);
    // The free space is 4 MiB less the 25 bytes stored: 13 in the note, 2 in the picture and 10 in
    // the program, whose line end counts. Names sent in lower case are kept in capitals.
    EXPECT_EQ(printer.exchange("~!F\r\n"), "D:GO.BAS\r\nD:LOGO.BMP\r\nF:NOTE.TXT\r\n4194279 BYTES FREE\r\n");

    printer.exchange("RUN \"GO.BAS\"\r\nKILL \"LOGO.BMP\"\r\n");
    EXPECT_EQ(printer.sheets().size(), 1);
    printer.exchange("\x1b!R");
    EXPECT_THAT(printer.state().files.keys(), ElementsAre("NOTE.TXT"));
    // `MOVE` takes the files from memory to flash, so the empty program now outlives the restart
    // that `GO.BAS` did not.
    printer.exchange("DOWNLOAD \"A.BAS\"\r\nEOP\r\nMOVE\r\n\x1b!R");
    EXPECT_THAT(printer.state().files.keys(), ElementsAre("A.BAS", "NOTE.TXT"));
    printer.exchange("KILL F,\"*\"\r\n");
    EXPECT_THAT(printer.state().files.keys(), IsEmpty());
    EXPECT_THAT(printer.errors(), IsEmpty());
}

// The other spellings of the network set-up, Bluetooth's, and the lights: each is kept and reported.
TEST(SimulatedPrinter, KeepsTheSetUpOfEveryNetworkAndTheLights) {
    Identity identity = Identity::wifi();
    identity.ethernetMac = Identity::ethernet().ethernetMac;
    identity.bluetoothMac = Identity::bluetoothClassic().bluetoothMac;
    SimulatedPrinter printer(identity);
    printer.exchange("ETHERNET IP 10.9.9.9,255.255.255.0,10.9.9.1\r\nWLAN SSID \"Front Office\"\r\n"
                     "WLAN WPA \"second-floor\"\r\nBT NAME \"Dock 4\"\r\nBLUETOOTH PIN \"1234\"\r\nLED2=1\r\n");
    const PrinterState state = printer.state();
    EXPECT_EQ(state.ethernet.address(), "10.9.9.9");
    EXPECT_EQ(state.wifi.credentials, (WifiNetwork{"Front Office", "second-floor"}));
    EXPECT_EQ(state.lights.value("LED2"), "1");
    EXPECT_THAT(linesOf(printer.exchange("ALLCONFIG\r\n")),
                IsSupersetOf({"Ethernet Ip: 10.9.9.9", "Bluetooth Name: Dock 4", "Bluetooth Pin: 1234"}));
    printer.exchange("BT OFF\r\n");
    EXPECT_THAT(linesOf(printer.exchange("ALLCONFIG\r\n")), Contains("Bluetooth: NO"));
    EXPECT_THAT(printer.errors(), IsEmpty());
}

TEST(SimulatedPrinter, AnswersTheStatusQueryAndRestarts) {
    SimulatedPrinter printer;
    printer.setStatus("\x01\x04");
    EXPECT_EQ(printer.exchange("\x1b!exit\r\n\x1b!?\r\n\x1b!exit\r\n!exit\r\nLED1=0\r\nSOUND 2,100\r\n"), "\x01\x04");
    // Written in hex because it ends in a zero byte, which a string literal would lose. The two
    // bytes after the restart are not an error.
    printer.exchange(QByteArray::fromHex("1B21657869740D0A 1B2152 4000"));
    EXPECT_EQ(printer.state().restarts, 1);
    EXPECT_THAT(printer.errors(), IsEmpty());
}

TEST(SimulatedPrinter, SaysThatItPrintsWhileAnotherConnectionBringsItWork) {
    SimulatedPrinter printer;
    const auto job = printer.open(Transport::tcp);
    const auto asker = printer.open(Transport::tcp);
    // Its own question is no work, nor is a connection that says nothing.
    asker->write("\x1b!?");
    EXPECT_EQ(asker->read(), QByteArray(1, '\0'));
    job->write("SIZE 4,6\r\nCLS\r\n");
    asker->write("\x1b!?");
    EXPECT_EQ(asker->read(), "\x20");
    job->close();
    EXPECT_EQ(printer.exchange("\x1b!?"), QByteArray(1, '\0'));
    EXPECT_FALSE(printer.exchangesOverlapped()); // A status question overlaps nothing.
}

// Each copy takes the head its time, one after another across connections, and meanwhile no bytes are taken: a job
// of few bytes that prints many labels holds the next connection's bytes back.
TEST(SimulatedPrinter, TakesItsTimeForEachLabelThatItPrints) {
    using namespace std::chrono_literals;
    constexpr auto labelTime = 100ms;
    SimulatedPrinter printer;
    printer.setFaults({.labelTime = labelTime});
    const auto job = printer.open(Transport::tcp);
    const auto next = printer.open(Transport::tcp);
    const auto asker = printer.open(Transport::tcp);
    const auto began = Instant::clock::now();
    // Two sets of two copies make 4 labels and `^PQ2` makes 2 more, 6 in all and 600 ms of
    // printing.
    job->write("SIZE 2,1\r\nCLS\r\nPRINT 2,2\r\n");
    job->write("^XA^FO10,10^GB50,50,50^FS^PQ2^XZ");
    job->close();
    EXPECT_EQ(next->room(), 0);
    asker->write("\x1b!?");
    EXPECT_EQ(asker->read(), "\x20"); // Printing.

    const QList<Label> labels = printer.labels();
    ASSERT_EQ(labels.size(), 6);
    for (qsizetype index = 0; index < labels.size(); ++index) {
        // Label n, counted from 0, is due at (n + 1) x 100 ms, so the third at 300 ms. The lower
        // limit shows that copies don't overlap, the upper one that little time is lost between
        // them.
        EXPECT_GE(labels[index].printedAt - began, (index + 1) * labelTime) << index;
        EXPECT_LT(labels[index].printedAt - began, (index + 1) * labelTime + 50ms) << index;
    }
    EXPECT_TRUE(test::eventually([&] { return next->room() > 0; }, 2s));
    EXPECT_GE(Instant::clock::now() - began, 6 * labelTime);
    asker->write("\x1b!?");
    EXPECT_EQ(asker->read(), QByteArray(1, '\0'));
}

TEST(SimulatedPrinter, WifiJoinsOnResetWithTheRightPassword) {
    SimulatedPrinter printer(Identity::wifi());
    printer.change([](PrinterState& state) { state.wifi.addressing.lease = "10.77.0.5"; });
    const auto join = [&](const QByteArray& password) {
        printer.exchange("WIFI CONNECTION \"Warehouse\", \"" + password + "\"\r\nWIFI SETDHCP 1\r\nWIFI RESET\r\n");
    };
    EXPECT_THAT(linesOf(printer.exchange("WIFI SCAN\r\n")), Contains("1,1,-40,WPA2,Warehouse"));
    join("wrong, and long");
    EXPECT_EQ(printer.exchange("WIFI GETIP\r\n"), "+OK=0.0.0.0\r\n");

    join("parcels-all-day");
    // One poll is still to fail: the first `GETIP` answers zeros and the second the lease, as when
    // a host asks too early.
    printer.change([](PrinterState& state) { state.wifi.pollsUntilJoined = 1; });
    EXPECT_EQ(printer.exchange("WIFI GETIP\r\nWIFI GETIP\r\n"), "+OK=0.0.0.0\r\n+OK=10.77.0.5\r\n");

    // The address, mask and gateway are sent in that order, but `GETDHIP` reports the gateway
    // before the mask.
    printer.exchange("WIFI SETDHCP 0\r\nWIFI SETDHIP \"10.77.0.9\", \"255.255.0.0\", \"10.77.0.1\"\r\nWIFI RESET\r\n");
    EXPECT_THAT(linesOf(printer.exchange("WIFI GETIP\r\nWIFI GETDHCP\r\nWIFI GETDHIP\r\n")),
                ElementsAre("+OK=10.77.0.9", "+OK=0", "+OK=10.77.0.9,10.77.0.1,255.255.0.0"));
}

TEST(SimulatedPrinter, EthernetReportsItsAddressing) {
    SimulatedPrinter printer;
    const QByteArray query = "DIGNOSTIC DIGINTERFACE USB\r\nDIGNOSTIC DIGREPORT REPCONFIGIP\r\n"
                             "DIGNOSTIC DIGREPORT REPGATEWAY\r\nDIGNOSTIC DIGREPORT REPIPMASK\r\n";
    EXPECT_THAT(
        linesOf(printer.exchange("NET IP \"10.77.0.9\", \"255.255.0.0\", \"10.77.0.3\"\r\n" + query)),
        ElementsAre("(INTERFACE: USB)", "(CONFIGIP: 10.77.0.9)", "(GATEWAY: 10.77.0.3)", "(IPMASK: 255.255.0.0)"));
    EXPECT_THAT(linesOf(printer.exchange("NET DHCP\r\n" + query)), Contains("(CONFIGIP: 0.0.0.0)"));
}

TEST(SimulatedPrinter, InstallsOnlySoundFirmware) {
    const QByteArray image = firmwareImage("2.0");
    const QByteArray trailer = "\r\nOUT \"end\"\r\n";
    SimulatedPrinter printer;
    printer.exchange(image.chopped(1));
    EXPECT_THAT(printer.firmwareImages(), IsEmpty());
    // Four bytes are replaced by four others, so the length still fits and just the content is
    // wrong.
    EXPECT_TRUE(printer.exchange(QByteArray(image).replace(1000, 4, "torn") + trailer).startsWith("+ERR"));
    printer.setFaults({.rejectsFirmware = true});
    EXPECT_TRUE(printer.exchange(image + trailer).startsWith("+ERR"));
    EXPECT_EQ(printer.state().firmware, "1.0");

    printer.setFaults({});
    // The trailer runs as a command after the image, which shows that the printer found the
    // image's exact end.
    EXPECT_EQ(printer.exchange(image + trailer), "+OK\r\nend\r\n");
    EXPECT_EQ(printer.firmwareImages().last(), image);
    EXPECT_THAT(linesOf(printer.exchange("ALLCONFIG\r\n")), Contains("Version: 2.0"));
}

TEST(SimulatedPrinter, FaultsShapeTheReply) {
    struct Case {
        Faults faults;
        QByteArray reply;
        Session::Link link = Session::Link::up;
    };
    // The request's first 19 bytes already hold the first `OUT` line, yet a break after 20 leaves
    // nothing to read. A cut counts the padding: 9 bytes are 2 of padding, the 5 of `<T>` with its
    // line end, and 2 more of padding. Without padding, 8 bytes end after `SER`.
    const QList<Case> cases{
        {{}, "<T>\r\nSERIAL = 7731R00001E\r\n</T>\r\n"},
        {{.silent = true}, ""},
        {{.frozen = true}, ""},
        {{.replyDelay = 1h}, ""},
        {{.resetAfter = 20}, "", Session::Link::reset},
        {{.closeAfter = 20}, "", Session::Link::closed},
        {{.wrongSerial = "X"}, "<T>\r\nSERIAL = X\r\n</T>\r\n"},
        {{.padsReplies = true, .cutRepliesAfter = 9}, "\xFF\xFF<T>\r\n\xFF\xFF"},
        {{.cutRepliesAfter = 8, .closesAfterReply = true}, "<T>\r\nSER", Session::Link::closed},
    };
    for (const Case& expected : cases) {
        SimulatedPrinter printer;
        printer.setFaults(expected.faults);
        const auto session = printer.open(Transport::tcp);
        session->write(enveloped("SELFTEST"));
        EXPECT_EQ(session->read(), expected.reply);
        EXPECT_EQ(session->link(), expected.link);
    }

    SimulatedPrinter printer;
    printer.setFaults({.endlessReply = true});
    const auto session = printer.open(Transport::tcp);
    session->write(enveloped("SELFTEST"));
    QByteArray reply;
    // The whole normal reply is 33 bytes, so more than 100 shows that it keeps coming. Reads are
    // added up, as one read may bring only a part.
    ASSERT_TRUE(test::eventually([&] { return (reply += session->read()).size() > 100; }));
    EXPECT_FALSE(reply.contains("</T>"));
}

TEST(SimulatedPrinter, ToolsPrintSheetsThatAreNoJobsLabels) {
    SimulatedPrinter printer;
    printer.exchange("SELFTEST\r\nGAPDETECT\r\n");
    EXPECT_THAT(printer.labels(), IsEmpty());
    const QList<Sheet> sheets = printer.sheets();
    ASSERT_EQ(sheets.size(), 2);

    EXPECT_EQ(sheets[0].kindName(), "configuration");
    EXPECT_THAT(sheets[0].lines, IsSupersetOf(QStringList{"Serial: " + printer.serial(), "Model: TV-7731R"}));
    EXPECT_EQ(sheets[0].image().width(), 812);

    // Two white labels on the grey liner, one after the other down the strip.
    EXPECT_EQ(sheets[1].kindName(), "calibration");
    const QImage strip = sheets[1].image();
    int labelsSeen = 0;
    // Counts the steps from not white to white down one column, so each label counts once however
    // tall; it starts at 1 because it looks at the row above.
    for (int y = 1; y < strip.height(); ++y)
        labelsSeen += qGray(strip.pixel(400, y)) == 255 && qGray(strip.pixel(400, y - 1)) != 255;
    EXPECT_EQ(labelsSeen, 2);
    // 24 rows of liner come first, then twice a label of 1218 rows and 24 more of liner: 2508.
    EXPECT_EQ(strip.height(), 24 + 2 * (1218 + 24));

    printer.forget();
    EXPECT_THAT(printer.sheets(), IsEmpty());
}

TEST(SimulatedPrinter, ScriptsReplaceACommandUntilUsedUp) {
    SimulatedPrinter printer(Identity::wifi());
    // Both scripts fit `WIFI RESET`, as the second names just its beginning. The hang is used up
    // first, then the error, and the third time the printer's own answer is back.
    printer.script("WIFI RESET", {.times = 1, .hangs = true});
    printer.script("WIFI", {.reply = "+ERR\r\n", .times = 1});
    EXPECT_THAT(linesOf(printer.exchange(enveloped("WIFI RESET"))), ElementsAre("<T>", _));
    EXPECT_THAT(linesOf(printer.exchange(enveloped("WIFI RESET"))), ElementsAre("<T>", _, "+ERR", "</T>"));
    EXPECT_THAT(linesOf(printer.exchange(enveloped("WIFI RESET"))), ElementsAre("<T>", _, "+OK", "</T>"));
}

TEST(SimulatedPrinter, TellsOverlappingExchangesFromProbes) {
    SimulatedPrinter printer;
    const auto idle = printer.open(Transport::tcp);
    printer.exchange("SELFTEST\r\n");
    printer.exchange("SELFTEST\r\n");
    EXPECT_FALSE(printer.exchangesOverlapped());
    // `idle` has been open since before both exchanges, so its first bytes make it a connection at
    // work that spanned them.
    idle->write("SELFTEST\r\n");
    EXPECT_TRUE(printer.exchangesOverlapped());
}

}
