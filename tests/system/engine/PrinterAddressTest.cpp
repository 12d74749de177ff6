#include "kit/Sandbox.h"
#include "link/EngineStatusFiles.h"
#include "system/engine/EngineHostTest.h"

#include <iostream>
#include <thread>

namespace corvane::test {

namespace {

constexpr char queueKey[] = "7731R00001E/lan";

/// A neighbour's device that answers discovery from its own address, with its own MAC, and shows this printer's serial
/// in its report: the engine itself tells every computer on the network that serial.
sim::Identity impostorOf(const sim::Identity& printer) {
    sim::Identity impostor = sim::Identity::ethernet(7);
    impostor.serial = printer.serial;
    return impostor;
}

/// Its discovery reply comes late, so that a forger's comes first.
sim::Faults answeringLate() {
    return {.discoveryReply = [](const QByteArray& reply) {
        std::this_thread::sleep_for(400ms);
        return reply;
    }};
}

/// A printer's lease handed on to another device while the printer is away, with the window closed.
class PrinterAddressTest : public EngineHostTest {
protected:
    [[nodiscard]] static IppMessage print(const QByteArray& label) {
        return IppRequest(IPP_OP_PRINT_JOB, queueKey).document("^XA^FO20,20^FD" + label + "^FS^XZ").send();
    }

    /// Until the engine refuses to send there with a message that has `reason` in it; any, when it is empty.
    static void expectWaiting(const QString& reason) {
        QString message;
        EXPECT_TRUE(eventually([&] {
            const IppMessage answer = print("waiting");
            message = answer.text("status-message").value_or("");
            return answer.status() == IPP_STATUS_ERROR_BUSY && message.contains(reason);
        })) << message.toStdString();
    }

    /// The printer leaves the network and takes another lease, at 10.77.0.3, while a job for it comes through CUPS
    /// and waits, with `reason` beside its queue unless that is empty.
    void waitForPrinterAway(const QString& reason) {
        printer.lan.unplug();
        printer.lan.moveTo("10.77.0.3");
        expectWaiting(reason);
        ASSERT_THAT(host.run({"lp", "-d", "Labels", "-o", "raw", saved(host, "job", "^XA^FDthrough CUPS^FS^XZ")}),
                    Succeeded());
        const QString shown = reason.isEmpty() ? "now printing Labels-1" : reason;
        EXPECT_TRUE(eventually([&] {
            return host.run({"lpstat", "-p", "Labels"}).text().contains(shown);
        })) << host.run({"lpstat", "-l", "-p", "Labels"}).text().toStdString();
        EXPECT_EQ(printer.labelCount(), 1);
    }

    /// It comes back, and the engine alone finds it: the waiting job prints, and so does the next.
    void expectPrintedOnceBack(const sim::NetworkPrinter* other = nullptr) {
        const auto back = std::chrono::steady_clock::now();
        printer.lan.plugIn();
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == 2; }, 120s));
        // What a user waits once the printer is back: a figure, not a goal.
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - back);
        std::cout << "The waiting job printed " << waited.count() << " ms after the printer came back\n";
        EXPECT_THAT(printer.labels().last().texts, Contains(HasText("through CUPS")));
        EXPECT_EQ(print("third").status(), IPP_STATUS_OK);
        if (other)
            EXPECT_EQ(other->received(), "");
        EXPECT_TRUE(eventually([&] { return !host.run({"lpstat", "-p", "Labels"}).text().contains("waits"); }));
    }

    /// Prints for `during` while the printer is unplugged, and counts the jobs answered as printed.
    static int printedDuring(std::chrono::seconds during) {
        int printed = 0;
        for (const auto end = std::chrono::steady_clock::now() + during; std::chrono::steady_clock::now() < end;) {
            if (print("away").status() == IPP_STATUS_OK)
                ++printed;
            std::this_thread::sleep_for(1s);
        }
        return printed;
    }

    /// The printer goes away for a while and comes back where it was. Whether the engine has sent it a job before or
    /// not, the device that copies its serial gets none of its labels, no job is answered as printed while nothing
    /// took it, and once the printer answers at its address again its jobs go there.
    void expectNoLabelForAnImpostor(bool printsFirst, const sim::NetworkPrinter& impostor) {
        if (printsFirst)
            EXPECT_EQ(print("first").status(), IPP_STATUS_OK);
        const int before = printer.labelCount();

        printer.lan.unplug();
        EXPECT_EQ(printedDuring(45s), 0);
        EXPECT_EQ(impostor.labelCount(), 0);

        printer.lan.plugIn();
        EXPECT_TRUE(eventually([&] { return print("back").status() == IPP_STATUS_OK; }, 120s));
        EXPECT_EQ(print("once more").status(), IPP_STATUS_OK);
        EXPECT_EQ(printer.labelCount(), before + 2);
        EXPECT_EQ(impostor.labelCount(), 0);
        EXPECT_EQ(impostor.received().count("^XA"), 0);
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
};

TEST_F(PrinterAddressTest, TheJobsOfAPrinterKnownByItsMACGoOnlyWhereThatMACAnswers) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    EXPECT_EQ(print("first").status(), IPP_STATUS_OK);
    ASSERT_EQ(printer.labelCount(), 1);

    const sim::NetworkPrinter other("10.77.0.2", sim::Identity::ethernet(2));
    ASSERT_NO_FATAL_FAILURE(waitForPrinterAway("Another device answers at 10.77.0.2 now, not the printer 7731R00001E"));
    EXPECT_EQ(other.received(), "");

    ASSERT_NO_FATAL_FAILURE(expectPrintedOnceBack(&other));
}

TEST_F(PrinterAddressTest, AJobThatWaitsForAMovedPrinterPrintsWhereTheRewrittenRegistrySendsIt) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    EXPECT_EQ(print("first").status(), IPP_STATUS_OK);

    const sim::NetworkPrinter other("10.77.0.2", sim::Identity::ethernet(2));
    ASSERT_NO_FATAL_FAILURE(waitForPrinterAway("Another device answers at 10.77.0.2 now, not the printer 7731R00001E"));
    printer.lan.plugIn();
    ASSERT_NO_FATAL_FAILURE(writeRegistry({&printer}));
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 2; }));
    EXPECT_THAT(printer.labels().last().texts, Contains(HasText("through CUPS")));
    EXPECT_EQ(other.received(), "");
}

TEST_F(PrinterAddressTest, APrinterWhoseAddressNoLongerAnswersIsFoundWhereItAnswersNow) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    EXPECT_EQ(print("first").status(), IPP_STATUS_OK);

    ASSERT_NO_FATAL_FAILURE(waitForPrinterAway({})); // Nothing answers at 10.77.0.2.
    ASSERT_NO_FATAL_FAILURE(expectPrintedOnceBack());
}

TEST_F(PrinterAddressTest, APrinterWhoseMACIsUnknownIsKnownByItsMACOnceItHasShownItsSerialAtItsAddress) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, Listing::withoutMACs));
    EXPECT_EQ(print("first").status(), IPP_STATUS_OK);
    EXPECT_EQ(print("second").status(), IPP_STATUS_OK);
    ASSERT_EQ(printer.labelCount(), 2);
    EXPECT_EQ(printer.received().count("</ALLCONFIG>"), 1) << "its MAC stands for the next job";

    printer.lan.unplug();
    printer.lan.moveTo("10.77.0.3");
    const sim::NetworkPrinter other("10.77.0.2", sim::Identity::ethernet(2));
    expectWaiting("Another device answers at 10.77.0.2 now, not the printer 7731R00001E");
    EXPECT_EQ(other.labelCount(), 0);
    EXPECT_EQ(other.received().count("^XA"), 0);

    // Back at another address, where the MAC shows it.
    printer.lan.plugIn();
    EXPECT_TRUE(eventually([&] { return print("back").status() == IPP_STATUS_OK; }, 120s));
    EXPECT_EQ(printer.labelCount(), 3);
    EXPECT_EQ(printer.received().count("</ALLCONFIG>"), 1);
    EXPECT_EQ(other.received().count("^XA"), 0);
}

TEST_F(PrinterAddressTest, WhereTheOwnerAllowsItAPrinterOfUnknownMACIsFollowedByItsSerialOnceItsAddressIsSilent) {
    writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, Listing::withoutMACs));
    printer.lan.unplug();
    printer.lan.moveTo("10.77.0.3");
    printer.lan.plugIn();
    EXPECT_TRUE(eventually([&] { return print("moved").status() == IPP_STATUS_OK; }, 120s));
    EXPECT_EQ(printer.labelCount(), 1);
}

TEST_F(PrinterAddressTest, APrinterFollowedByItsSerialGetsItsJobsAgainOnceItAnswersAtItsAddress) {
    writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, Listing::withoutMACs));
    const auto servedAt = [&] {
        const QList<ServingEntry> entries = EngineServingFile::load(EngineServingFile::path(paths));
        return entries.isEmpty() ? QString() : entries.first().lanIP;
    };

    // What the owner allowed: while the printer is away, a device that shows its serial is taken for it.
    const sim::NetworkPrinter impostor("10.77.0.50", impostorOf(printer.identity()));
    printer.lan.unplug();
    EXPECT_TRUE(eventually([&] { return print("away").status() == IPP_STATUS_OK; }, 120s));
    EXPECT_TRUE(eventually([&] { return servedAt() == "10.77.0.50"; })) << servedAt().toStdString();
    const int taken = impostor.labelCount();

    printer.lan.plugIn();
    EXPECT_TRUE(eventually([&] { return servedAt() == "10.77.0.2"; })) << servedAt().toStdString();
    for (const QByteArray label : {"back", "again", "and again"})
        EXPECT_EQ(print(label).status(), IPP_STATUS_OK);
    EXPECT_EQ(printer.labelCount(), 3);
    EXPECT_EQ(impostor.labelCount(), taken);
}

TEST_F(PrinterAddressTest,
       ADeviceThatCopiesTheSerialOfAPrinterThatPrintedBeforeGetsNoLabelThoughMovesBySerialAreAllowed) {
    // Once the printer has shown its serial at its address, it is known by its MAC there.
    writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, Listing::withoutMACs));
    expectNoLabelForAnImpostor(true, sim::NetworkPrinter("10.77.0.50", impostorOf(printer.identity())));
}

TEST_F(PrinterAddressTest, ADeviceThatCopiesTheSerialOfAPrinterNotYetSentAJobGetsNoLabel) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}, Listing::withoutMACs));
    expectNoLabelForAnImpostor(false, sim::NetworkPrinter("10.77.0.50", impostorOf(printer.identity())));
}

// A forger writes the printer's MAC and shows its serial: this computer tells the network both. On this subnet the
// neighbour table shows the forger's own MAC; beyond it, there is none to see.

TEST_F(PrinterAddressTest, AForgerThatAnswersFirstWithThePrintersMACGetsNoLabelAndThePrinterBackWhereItWasGetsItsJobs) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    const sim::NetworkPrinter forger("10.77.0.50", printer.identity());
    printer.setFaults(answeringLate());
    expectNoLabelForAnImpostor(true, forger);
}

TEST_F(PrinterAddressTest, APrinterThatMovedOnThisSubnetIsFollowedByItsMACThoughAForgerAnswersFirst) {
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    ASSERT_NO_FATAL_FAILURE(addQueue(host, "Labels", "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    EXPECT_EQ(print("first").status(), IPP_STATUS_OK);
    const sim::NetworkPrinter forger("10.77.0.50", printer.identity());
    printer.setFaults(answeringLate());

    ASSERT_NO_FATAL_FAILURE(waitForPrinterAway({})); // To 10.77.0.3; nothing answers at 10.77.0.2.
    ASSERT_NO_FATAL_FAILURE(expectPrintedOnceBack(&forger));
    EXPECT_EQ(forger.labelCount(), 0);
}

TEST_F(PrinterAddressTest, AForgerBeyondThisSubnetThatWritesThePrintersMACGetsNoLabel) {
    routeToAnotherSubnet();
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queueKey}));
    const sim::NetworkPrinter forger("10.78.0.5", printer.identity());
    // Reached through the router, so that nothing but the engine's judgement keeps the labels from it.
    ASSERT_NO_THROW(testhost::administer(host, {"ping", "-c1", "-W5", "10.78.0.5"}));
    expectNoLabelForAnImpostor(true, forger);
}

}

}
