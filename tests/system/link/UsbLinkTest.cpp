/*
 * Sends commands and firmware to a simulated USB printer and checks replies, error kinds and the
 * release of locks. The printer is looked up once when the fixture is built, and the tests go on
 * using that record even after it has been unplugged or blocked.
 */
#include "kit/HostTest.h"
#include "link/CrossProcessLock.h"
#include "link/Links.h"
#include "link/PrinterEnvelope.h"
#include "printer-sim/UsbPort.h"

namespace corvane::test {
namespace {

class UsbLinkTest : public HostTest {
protected:
    sim::UsbPrinter printer;
    SystemLinks links{runtime()};
    // Looked up while the fixture is built, so the printer and the links have to be declared above
    // it. With no printer found this would be an empty record.
    const PrinterInfo info = links.usb.makersPrinters().value(0);
};

TEST_F(UsbLinkTest, aCommandGetsItsReplyAndDataArrivesUnchanged) {
    ASSERT_EQ(info.serialNumber, printer.serial());
    EXPECT_EQ(info.productName, printer.identity().productName());
    EXPECT_EQ(info.vendorName, sim::Identity::vendorName());

    // Its reply is left unread, and must not be taken for the next one's.
    ASSERT_TRUE(links.usb.sendonly(info, "OUT \"stale\"\r\n").ok());
    EXPECT_EQ(links.usb.sendnreceive(info, "OUT \"fresh\"\r\n", patience).reply.trimmed(), "fresh");

    printer.setFaults({.padsReplies = true});
    // The reply is padded, so reading must stop at the terminator. Extraction then checks the
    // envelope against the serial number.
    const auto report = links.usb.sendAndPollUntilTerminator(
        info,
        {.command = PrinterEnvelope::wrap("A", "ALLCONFIG").toUtf8(), .terminator = "</A>", .totalTimeout = patience});
    EXPECT_EQ(report.reason, USBPrinterLib::PollExitReason::terminatorFound);
    EXPECT_EQ(PrinterEnvelope::extract("A", QString::fromLatin1(report.reply), info.serialNumber).kind,
              PrinterEnvelope::ExtractResult::Kind::ok);

    const QByteArray image = sim::firmwareImage("2.0");
    EXPECT_TRUE(links.usb.sendFirmware(info, image, {.chunkSize = 30'000, .postWriteDwell = 500ms}).ok());
    EXPECT_TRUE(printer.firmwareImages() == QByteArrayList{image});
}

TEST_F(UsbLinkTest, unpluggingInMidTransferIsAnErrorAndFreesBothLocks) {
    // The job has 10,000 * 12 = 120,000 bytes, so the cable goes after a sixth of it.
    printer.usb.unplugAfter(20'000);
    const USBResult lost = links.usb.sendonly(info, QByteArray("REM filler\r\n").repeated(10'000));
    EXPECT_EQ(lost.error.value().kind, USBError::Kind::kernelError);
    EXPECT_THAT(links.usb.makersPrinters(), IsEmpty());
    // With no waiting time, this succeeds only if the failed transfer has already given its lock
    // back.
    EXPECT_TRUE(CrossProcessLock::acquire(runtime(), "usb-" + info.serialNumber, 0s));
    // The kind of error differs: a printer lost during a transfer gives kernelError, one that is
    // absent from the start deviceNotFound.
    EXPECT_EQ(links.usb.sendonly(info, "x").error.value().kind, USBError::Kind::deviceNotFound);

    printer.usb.plugIn();
    EXPECT_THAT(links.usb.sendnreceive(info, "OUT \"back\"\r\n", patience).reply, HasText("back"));
}

TEST_F(UsbLinkTest, aHeldInterfaceIsBusyAndAPrinterThatTakesNothingIsAnError) {
    printer.usb.setBusy();
    EXPECT_EQ(links.usb.sendonly(info, "x").error,
              (USBError{.kind = USBError::Kind::deviceBusy, .isHeldByAnotherProgram = true}));
    EXPECT_EQ(printer.received(), "");

    printer.usb.setBusy(false);
    printer.setFaults({.stalled = true});
    FastClock fast(100);
    // A second set of links, with a clock of its own, so the time allowed for a stall need not be
    // sat out.
    SystemLinks impatient(runtime(fast));
    EXPECT_THAT(impatient.usb.sendonly(info, "CLS\r\n").error.value().text(), HasText("stopped taking data"));
}

}
}
