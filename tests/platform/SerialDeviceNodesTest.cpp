/*
 * Checks how a Bluetooth printer's serial node is chosen from a folder of empty files, and how an
 * opened node carries bytes, with a pseudo-terminal in the printer's place. The choice starts from
 * the name paired with the address and falls back to weaker hints.
 */
#include "platform/macos/SerialDeviceNodes.h"

#include "core/UniqueFd.h"
#include "kit/Sandbox.h"
#include "platform/fakes/FakeClassicBluetooth.h"

#include <cstdlib>

#include <fcntl.h>

namespace corvane::test {

TEST(SerialDeviceNodesTest, ChoosesANodeByNameThenAddressThenModel) {
    const char* paired = "00:11:22:33:44:55"; // Named "TQ7731M".
    const char* unknown = "00:11:22:33:AB:CD";
    // Case and punctuation don't count, so `cu.tq-7731m` equals the paired name and beats a node
    // that merely ends in it. The name also beats the address digits 4455. Two nodes that match
    // equally well give none, while a sole remaining candidate is taken.
    const struct {
        QStringList nodes;
        const char* mac;
        const char* chosen;
    } cases[] = {
        {{"cu.A-TQ7731M", "cu.tq-7731m", "tty.TQ7731M"}, paired, "cu.tq-7731m"},
        {{"cu.Phone-4455", "cu.TQ7731M-SPP"}, paired, "cu.TQ7731M-SPP"},
        {{"cu.-", "cu.Printer-abcd"}, unknown, "cu.Printer-abcd"},
        {{"cu.A-ABCD", "cu.B-ABCD"}, unknown, nullptr},
        {{"cu.Only", "cu.BLTH"}, unknown, "cu.Only"},
        {{"cu.Bluetooth-Incoming-Port"}, paired, nullptr},
        {{"cu.A-Velmora", "cu.B-9902f"}, "", "cu.B-9902f"},
        {{"cu.Phone", "cu.Velmora"}, "", "cu.Velmora"},
    };
    FakeClassicBluetooth classic;
    classic.addPrinter(paired);
    for (const auto& each : cases) {
        const QTemporaryDir folder;
        for (const QString& node : each.nodes)
            writeFile(folder.filePath(node), "");
        EXPECT_EQ(SerialDeviceNodes(classic, folder.path()).resolveBluetoothSerialDevice(each.mac, "9902F"),
                  each.chosen ? std::optional(folder.filePath(each.chosen)) : std::nullopt)
            << each.nodes.first();
    }
}

TEST(SerialDeviceNodesTest, ANodeCarriesRawBytesBothWays) {
    const UniqueFd printer(::posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_EQ(::unlockpt(printer.get()), 0);
    const FakeClassicBluetooth classic;
    SerialDeviceNodes nodes(classic);
    EXPECT_EQ(std::get<std::errc>(nodes.open("/dev/cu.absent")), std::errc::no_such_file_or_directory);

    const auto port = std::get<std::unique_ptr<SerialPort>>(nodes.open(::ptsname(printer.get())));
    EXPECT_EQ(port->read(16), "");
    EXPECT_EQ(port->write("a\nb").count, 3);
    EXPECT_TRUE(port->drain(patience));
    char arrived[8] = {};
    // Three bytes, not four: a terminal in its usual mode would send `\r\n` for the line break.
    EXPECT_EQ(::read(printer.get(), arrived, sizeof arrived), 3);
    EXPECT_STREQ(arrived, "a\nb");

    // A terminal in its usual mode would turn `\r` into `\n` and take 0x03 as an interrupt.
    ASSERT_EQ(::write(printer.get(), "\r\x03", 2), 2);
    QByteArray reply;
    EXPECT_TRUE(eventually([&] { return (reply += port->read(16)) == "\r\x03"; }));
}

}
