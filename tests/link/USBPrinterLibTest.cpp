/*
 * Sends jobs to scripted printers on a fake USB bus and checks which printer is chosen, when a
 * reply counts as finished, how firmware is paced and how jobs exclude each other. Timeouts run on
 * the sandbox's clock. The last test uses real threads, because it needs one job to hang while
 * others go on.
 */
#include "kit/Sandbox.h"
#include "link/CrossProcessLock.h"
#include "link/fakes/OfflineLinks.h"

#include <future>

namespace corvane::test {
namespace {

using Reason = USBPrinterLib::PollExitReason;

class USBPrinterLibTest : public SandboxTest {
protected:
    OfflineLinks links{runtime()};
    // Plugged in before the next member is initialised, which takes its vendor, product and serial
    // from the first printer found on the bus.
    ScriptedPrinter& script = links.bus.plug("7731R00001U");
    const PrinterInfo printer = links.usb.makersPrinters().first();
};

TEST_F(USBPrinterLibTest, findsThePrinterByVendorProductAndSerial) {
    links.bus.plug(PrinterInfo{.vid = 0x1234, .pid = printer.pid, .serialNumber = "OTHER"});
    auto& second = links.bus.plug("7731R00002U");
    // The stranger with the same product number but another vendor is listed, yet isn't among the
    // maker's printers.
    EXPECT_EQ(links.usb.printlist(std::nullopt).size(), 3);
    ASSERT_EQ(links.usb.makersPrinters().size(), 2);

    EXPECT_TRUE(links.usb.sendonly(links.usb.makersPrinters().last(), "second").ok());
    // Without a serial the first match gets the job, so this one reaches script and not second.
    EXPECT_TRUE(links.usb.sendonly({.vid = printer.vid, .pid = printer.pid}, "any").ok());
    EXPECT_EQ(second.received(), "second");
    EXPECT_EQ(script.received(), "any");

    links.bus.unplug(printer.serialNumber);
    EXPECT_EQ(links.usb.sendonly(printer, "lost").error.value().text(), "deviceNotFound");
}

TEST_F(USBPrinterLibTest, aReplyEndsWithTheFirstSilenceUnlessItIsOnlyPadding) {
    script.on("TEXT", QByteArray(5000, 'x'));
    // The length is given because the data starts with a zero byte, which would end a plain
    // literal at once.
    script.on("PADDING", QByteArray("\x00\xFF\xFE", 3));

    // One deadline spans both calls. The text reply leaves more than 4 s of it, so the second
    // call, with 5 s of its own, must run to its timeout to use it up.
    const Deadline timeout(clock, 5s);
    EXPECT_EQ(links.usb.sendnreceive(printer, "TEXT\r\n", 5s).reply.size(), 5000);
    EXPECT_GT(timeout.remaining(), 4s);

    const USBResult padded = links.usb.sendnreceive(printer, "PADDING\r\n", 5s);
    EXPECT_TRUE(padded.ok());
    // Padding alone doesn't end the wait, but it is still handed back, and the result is no error.
    EXPECT_EQ(padded.reply.size(), 3);
    EXPECT_TRUE(timeout.hasPassed());
}

TEST_F(USBPrinterLibTest, pollingSaysWhyItEnded) {
    // The terminator is found even with a 0xFF byte inside it. Silence ends the poll only if the
    // terminator isn't required and more than a lone 0x06 has come; otherwise it runs for the
    // whole 9 s.
    const struct {
        QByteArray reply;
        bool requireTerminator;
        Reason reason;
    } cases[] = {
        {"<A>x</\xFF"
         "A>",
         true, Reason::terminatorFound},
        {"<A>x", true, Reason::timeout},
        {"<A>x", false, Reason::silenceFallback},
        {"\x06", false, Reason::timeout},
    };
    for (const auto& [reply, requireTerminator, reason] : cases) {
        script.on("GO", reply);
        const auto result = links.usb.sendAndPollUntilTerminator(
            printer,
            {.command = "GO", .terminator = "</A>", .totalTimeout = 9s, .requireTerminator = requireTerminator});
        EXPECT_EQ(toString(result.reason), toString(reason)) << reply.toStdString();
        // The bytes come back as received: the 0xFF skipped in the search is still in the reply.
        EXPECT_EQ(result.reply, reply);
    }
}

TEST_F(USBPrinterLibTest, firmwareGoesInChunksAndAPrinterThatLeavesAfterwardsIsNoFailure) {
    QList<qsizetype> progress;
    QByteArray heard;
    // The script speaks only when it gets the trailer, so only a transfer written to its end is
    // followed by bytes in the dwell.
    script.on("END", "flashing");
    const PacedTransfer transfer{.chunkSize = 4,
                                 .trailer = "END",
                                 .postWriteDwell = 5s,
                                 .onProgress = [&](qsizetype sent, qsizetype) { progress += sent; },
                                 .onDwellByte =
                                     [&](const QByteArray& bytes) {
                                         heard += bytes;
                                         // The printer leaves while the dwell is running, when
                                         // everything is written, so the transfer still succeeds.
                                         // It is gone from then on, which is why this transfer
                                         // comes last.
                                         links.bus.unplug(printer.serialNumber);
                                     }};

    // Empty firmware opens a session but writes nothing, not even the trailer.
    EXPECT_TRUE(links.usb.sendFirmware(printer, "", transfer).ok());
    // Five bytes let the first chunk of four through and break the second after one byte.
    script.breakAfter(5);
    EXPECT_FALSE(links.usb.sendFirmware(printer, "12345678", transfer).ok());
    script.breakAfter(std::nullopt);
    EXPECT_TRUE(links.usb.sendFirmware(printer, "12345678", transfer).ok());

    EXPECT_THAT(script.sessions(), ElementsAre("", "12345", "12345678END"));
    // One 0 is from the empty transfer, 0 and 4 from the broken one, and 0, 4 and 8 from the
    // complete one. The trailer isn't counted.
    EXPECT_THAT(progress, ElementsAre(0, 0, 4, 0, 4, 8));
    EXPECT_EQ(heard, "flashing");
}

TEST_F(USBPrinterLibTest, everyOperationWaitsForTheCrossProcessLock) {
    const auto lock = CrossProcessLock::acquire(runtime(), "usb-" + printer.serialNumber, 0s);
    // Four operations follow and each has to wait 20 s for the lock before it gives up, so
    // together they take at least 80 s.
    const Deadline allWaits(clock, 4 * 20s);
    const USBError busy{.kind = USBError::Kind::deviceBusy};
    EXPECT_EQ(links.usb.sendonly(printer, "x").error, busy);
    EXPECT_EQ(links.usb.sendnreceive(printer, "x", 1s).error, busy);
    EXPECT_EQ(links.usb.sendAndPollUntilTerminator(printer, {.command = "x"}).error, busy);
    EXPECT_EQ(links.usb.sendFirmware(printer, "x", {}).error, busy);
    EXPECT_TRUE(allWaits.hasPassed());
    // The lock comes before the device: not even a session was opened.
    EXPECT_THAT(script.sessions(), IsEmpty());
}

TEST_F(USBPrinterLibTest, aStuckPrinterHoldsUpOnlyItsOwnJobs) {
    links.bus.plug("7731R00002U");
    std::promise<void> paperLoaded;
    // The responder runs once for each job. A shared future can be waited on repeatedly and copied
    // along with the lambda.
    script.respondWith([loaded = paperLoaded.get_future().share()](const QByteArray&) {
        loaded.wait();
        return QByteArray();
    });
    auto first = std::async([&] { return links.usb.sendonly(printer, "first"); });
    // The first job must have reached the printer before the second starts, or either could be the
    // one that hangs.
    EXPECT_TRUE(eventually([&] { return script.received() == "first"; }));
    auto second = std::async([&] { return links.usb.sendonly(printer, "second"); });

    EXPECT_TRUE(links.usb.sendonly(links.usb.makersPrinters().last(), "elsewhere").ok());
    // The second job is still waiting its turn and has written nothing.
    EXPECT_EQ(script.received(), "first");
    // Must come before the calls to get(), which would otherwise wait forever.
    paperLoaded.set_value();
    EXPECT_TRUE(first.get().ok());
    EXPECT_TRUE(second.get().ok());
}

}
}
