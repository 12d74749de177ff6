/*
 * Ticks the keeper by hand on a clock that the tests move, with fake CUPS and fake tools behind
 * it, and checks which queues exist and which lpadmin commands were run. A tick takes the printers
 * now on USB, compares them with the listing of queues and may add queues, set their error policy,
 * remove strays or end unreadable jobs. The keeper remembers what it has done between ticks, so
 * the order of ticks and of changes in CUPS matters. Commands pile up in the fake until they are
 * forgotten, and a later check sees the earlier ones as well.
 */
#include "queues/EngineQueueKeeper.h"

#include "queues/Printers.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {
namespace {

class Keeper : public QueuesTest {
protected:
    /// Ticks now, and every five seconds for `duration`.
    void tickFor(Duration duration, const QStringList& serials) {
        QList<EngineQueueKeeper::USBPrinter> usb;
        for (const QString& serial : serials)
            usb.append({serial, "7731R"});
        keeper.tick(usb);
        // The first tick stands outside the loop, so 0s gives one tick and 10s gives three. The
        // clock moves before each further tick.
        for (; duration > 0s; duration -= 5s) {
            clock.advance(5s);
            keeper.tick(usb);
        }
    }

    // The extra key is there to show that an entry keeps its other contents when its queue is
    // changed.
    static QJsonObject used(const QString& queue, const QString& network) {
        return {{"PrinterID", queue}, {"Network", network}, {"Extra", 1}};
    }

    EngineQueueKeeper keeper{runtime(), platform.facilities()};
};

TEST_F(Keeper, PrintersThatStayGetAQueueEachAndTheWatchEnds) {
    cups.add({.name = "_TALVORIN_TV", .uri = usbURI(usbOnly)});
    // After 10 seconds nothing has been added yet. The wired printer is then unplugged before the
    // wait is over and gets no queue, while the two that stay get theirs within the next 5
    // seconds.
    tickFor(10s, {usbOnly, secondUSBOnly, wired});
    EXPECT_THAT(cups.names(), ElementsAre("_TALVORIN_TV"));
    tickFor(5s, {usbOnly, secondUSBOnly});
    // Both printers are of one model: the first takes the plain name, and the second adds the end
    // of its serial to stay distinct. The stray queue is gone.
    EXPECT_THAT(cups.names(), ElementsAre("Velmora-7731R", "Velmora-7731R-00002U"));
    EXPECT_EQ(cups.uri("Velmora-7731R"), viaEngine(usbOnly, "usb"));
    EXPECT_EQ(cups.uri("Velmora-7731R-00002U"), viaEngine(secondUSBOnly, "usb"));
    EXPECT_THAT(log.text(), HasText("[AutoAdd] created Velmora-7731R (\"Velmora 7731R\") → 7731R00001U"));

    // This brings the clock to 10 + 5 + 105 = 120 seconds after the first tick. From then on the
    // ticks run no tool at all, not even to list the queues.
    tickFor(105s, {usbOnly, secondUSBOnly});
    tools.forgetRequests();
    tickFor(10s, {usbOnly, secondUSBOnly});
    EXPECT_THAT(tools.commandLines(), IsEmpty());
}

TEST_F(Keeper, WaitsWhileAQueueIsParkedOrThereIsNoListing) {
    // A queue that leads to /dev/null counts as parked, and while it exists no queue is added,
    // however long the printer stays.
    cups.add({.name = "Velmora-Desk", .uri = "file:///dev/null"});
    tickFor(30s, {wired});
    cups.remove("Velmora-Desk");
    // A listing that fails must not be taken for an empty one, or a printer that already has a
    // queue would get a second.
    cups.setRunning(false);
    tickFor(30s, {wired});
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());

    cups.setRunning(true);
    // The time spent waiting has not used up the watch: the queue still comes once CUPS answers.
    tickFor(15s, {wired});
    EXPECT_THAT(cups.names(), ElementsAre("Velmora-7731R-USB"));
}

TEST_F(Keeper, AddsNothingForAPrinterWithAQueueOrWithoutANameOrWhenTurnedOff) {
    cups.add({.name = "Packing", .uri = usbURI(usbOnly)});
    // Both names that the wired printer could have are taken, the plain one by a queue of the
    // second wired printer and the longer one by a foreign queue. It is logged and left alone
    // instead of replacing either.
    cups.add({.name = "Velmora-7731R-USB", .uri = viaEngine(secondWired, "usb")});
    cups.add({.name = "Velmora-7731R-USB-00001E", .uri = "socket://10.0.0.1"});
    tickFor(15s, {usbOnly, wired, secondWired, "7731R/../U"});
    EXPECT_THAT(log.text(), HasText("[AutoAdd] 7731R00001E: no free queue name — leaving it to the app"));

    // The setting stops new queues but not the care of existing ones. As no requests were
    // forgotten, the check covers the whole test: each lpadmin call set a policy and none made a
    // queue.
    defaults.setValue("VelmoraEngineAutoAddDisabled", true);
    tickFor(15s, {secondUSBOnly});
    EXPECT_THAT(tools.commandLines("lpadmin"), testing::Each(HasText("-o printer-error-policy=abort-job")));
}

TEST_F(Keeper, EveryQueueThatLeadsToAnEngineOrHasOurDriverEndsABrokenJobFromTheFirstTick) {
    cups.add({.name = "Velmora-7731R-USB", .uri = viaEngine(usbOnly, "usb")});
    cups.add({.name = "Shared", .uri = "ipp://host-b.local:6311/ipp/print/7731R00001E/lan"});
    // A plain socket without the maker's driver is not ours, so this queue must be missing from
    // the commands below.
    cups.add({.name = "Desk", .uri = "socket://10.0.0.1"});
    // Made by earlier versions with the maker's driver, and those that are not ours or not in use.
    cups.addVendorQueue("Velmora-7731R-LAN", "socket://10.0.0.2:9100");
    cups.addVendorQueue("Packing", usbURI(secondUSBOnly));
    cups.addVendorQueue("Label-BLE", "velble://aa-bb-cc-dd-ee-ff");
    cups.add({.name = "_TALVORIN_TV", .uri = usbURI(usbOnly)});
    cups.add({.name = "Velmora-Parked", .uri = "file:///dev/null"});
    // One tick with no printer on USB is enough: the policy waits neither for a printer nor for
    // the delay before a queue is added.
    keeper.tick({});
    EXPECT_THAT(tools.commandLines("lpadmin"),
                UnorderedElementsAre("lpadmin -p Velmora-7731R-USB -o printer-error-policy=abort-job",
                                     "lpadmin -p Shared -o printer-error-policy=abort-job",
                                     "lpadmin -p Velmora-7731R-LAN -o printer-error-policy=abort-job",
                                     "lpadmin -p Packing -o printer-error-policy=abort-job",
                                     "lpadmin -p Label-BLE -o printer-error-policy=abort-job"));

    // Once for each queue, until one is made anew under its name.
    tools.forgetRequests();
    // No tick falls between the removal and the new queue, so the keeper never sees the name
    // missing and still has to notice that the queue is another one.
    cups.remove("Shared");
    cups.add({.name = "Shared", .uri = "ipp://host-c.local:6311/ipp/print/7731R00001E/lan"});
    // These are 26 ticks, and the one command among them is for the queue made anew.
    tickFor(125s, {});
    EXPECT_THAT(tools.commandLines("lpadmin"), ElementsAre("lpadmin -p Shared -o printer-error-policy=abort-job"));
}

TEST_F(Keeper, TheQueueThatSentABrokenJobIsMadeToAbortItBeforeCupsDecides) {
    for (const char* queue : {"Kept", "Fresh", "Locked"})
        cups.add({.name = queue, .uri = "ipp://localhost:6311/ipp/print/7731R00001E/lan"});
    // Another application's queue, whose job's number a local program named.
    cups.add({.name = "Office", .uri = "socket://10.0.0.9"});
    // Each job number leads to its queue and to that queue's error policy. Number 4 is absent and
    // stands for a job whose queue cannot be found.
    platform.printSystem.printingJobs = {{1, {"Kept", "abort-job"}},
                                         {2, {"Fresh", "retry-job"}},
                                         {3, {"Locked", "stop-printer"}},
                                         {5, {"Office", "retry-job"}}};
    tools.on("lpadmin -p Locked", "lpadmin: Forbidden", 1);
    // True means that CUPS will abort the job. Here the policy is right already, so no command is
    // needed.
    EXPECT_TRUE(keeper.abortsBrokenJob(1));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
    EXPECT_TRUE(keeper.abortsBrokenJob(2));
    EXPECT_THAT(tools.commandLines("lpadmin"), ElementsAre("lpadmin -p Fresh -o printer-error-policy=abort-job"));
    EXPECT_THAT(
        log.text(),
        HasText("Fresh's error policy (retry-job) would have CUPS print a job that the engine could not finish again"));
    // The change was refused, so the old policy still decides and the answer has to be false.
    EXPECT_FALSE(keeper.abortsBrokenJob(3));
    EXPECT_FALSE(keeper.abortsBrokenJob(4));
    tools.forgetRequests();
    EXPECT_FALSE(keeper.abortsBrokenJob(5));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
}

TEST_F(Keeper, OnlyAJobThatCupsFiltersFailedOnIsEndedAsUnreadable) {
    cups.add({.name = "Labels", .uri = "ipp://localhost:6311/ipp/print/7731R00001E/lan"});
    cups.add({.name = "Office", .uri = "socket://10.0.0.9"});
    const struct {
        int job;
        const char* queue;
        QStringList reasons;
        bool isEnded;
    } jobs[] = {
        {1, "Labels", {"job-completed-with-errors"}, true},
        {2, "Labels", {"cups-filter-crashed"}, true},
        // Stopped by anything else, its labels may have come out: it is its user's to end.
        {3, "Labels", {"printer-stopped"}, false},
        {4, "Labels", {"job-hold-until-specified"}, false},
        {5, "Labels", {}, false},
        {6, "Office", {"job-completed-with-errors"}, false},
    };
    // All six carry the same message, so the choice has to come from the reasons and from where
    // the queue leads, not from the text.
    for (const auto& [job, queue, reasons, isEnded] : jobs)
        platform.printSystem.stopped.append(
            {.job = job, .queue = queue, .message = "Filter failed", .title = "label.pdf", .reasons = reasons});
    keeper.tick({});
    QList<int> ended;
    for (const auto& [job, queue, reasons, isEnded] : jobs)
        if (isEnded)
            ended.append(job);
    EXPECT_EQ(platform.printSystem.abortedJobs, ended);
    // The user is told that nothing was printed, which would be a false promise for a job that
    // stopped for another reason.
    EXPECT_THAT(platform.printSystem.jobMessages.value(1), HasText("none of it was printed"));
}

TEST_F(Keeper, AnUnreadableJobThatCupsWillNotLetItEndIsTriedOnceAndLeftToItsUser) {
    cups.add({.name = "Labels", .uri = "ipp://localhost:6311/ipp/print/7731R00001E/lan"});
    for (const int job : {1, 2})
        platform.printSystem.stopped.append({.job = job,
                                             .queue = "Labels",
                                             .message = "Filter failed",
                                             .title = "label.pdf",
                                             .reasons = {"job-completed-with-errors"}});
    // CUPS refuses to end job 1. That must not keep job 2, which comes after it, from being ended
    // in the same tick.
    platform.printSystem.unendable = {1};
    keeper.tick({});
    EXPECT_EQ(platform.printSystem.abortedJobs, QList<int>{2});
    EXPECT_THAT(log.text(), HasText("CUPS job 1 of Labels (\"label.pdf\"): CUPS could not read its document (Filter "
                                    "failed) — could not be ended"));

    // CUPS shows the one that it ended no more; the other is still there, tick after tick.
    platform.printSystem.stopped.removeLast();
    tickFor(30s, {});
    // Seven more ticks found job 1 still stopped and did not try it again.
    EXPECT_EQ(platform.printSystem.abortTries, (QList<int>{1, 2}));
}

TEST_F(Keeper, AStraysPlaceAsDefaultGoesToTheEngineQueueOnceTheStrayIsGone) {
    cups.addVendorQueue("Velmora-A", usbURI(usbOnly));
    cups.add({.name = "Velmora-B", .uri = viaEngine(usbOnly, "usb")});
    cups.add({.name = "_TALVORIN_TV", .uri = usbURI(usbOnly)});
    cups.setDefault("_TALVORIN_TV");
    // The stray is listed for one network, and the engine queue has entries for both. This makes
    // the move below run into a duplicate.
    platform.printSystem.setLastUsedPrinters({used("Laser", "office"), used("_TALVORIN_TV", "home"),
                                              used("Velmora-B", "office"), used("Velmora-B", "home")});

    // As long as the stray cannot be deleted it stays the default; moving the default first would
    // change the user's choice for nothing.
    tools.on("lpadmin -x", "no", 1);
    tickFor(0s, {usbOnly});
    EXPECT_EQ(cups.defaultQueue(), "_TALVORIN_TV");

    tools.on("lpadmin -x", "");
    tickFor(0s, {usbOnly});
    // Velmora-A prints to the same printer, but the queue that goes through the engine is
    // preferred.
    EXPECT_EQ(cups.defaultQueue(), "Velmora-B");
    // The stray's entry for “home” becomes Velmora-B in its own place, and the older Velmora-B
    // entry for “home” is dropped, so each network names the queue once.
    EXPECT_EQ(platform.printSystem.lastUsedPrinters(),
              (QJsonArray{used("Laser", "office"), used("Velmora-B", "home"), used("Velmora-B", "office")}));
}

TEST_F(Keeper, AStrayThatWasUsedLastCountsAsTheDefaultAndAnyOtherMovesNothing) {
    cups.addVendorQueue("Velmora-A", usbURI(usbOnly));
    cups.add({.name = "_TALVORIN_TV", .uri = usbURI(usbOnly)});
    // This stray was neither the default nor used last, so it goes without any queue being made
    // the default.
    EXPECT_THAT(queues.cups.reaper.reap(), ElementsAre("_TALVORIN_TV"));
    EXPECT_EQ(cups.defaultQueue(), "");

    cups.add({.name = "_TALVORIN_TV", .uri = usbURI(usbOnly)});
    platform.printSystem.setLastUsedPrinters({used("_TALVORIN_TV", "home")});
    queues.cups.reaper.reap();
    // With no engine queue for the printer, the one with the maker's driver inherits the place.
    EXPECT_EQ(cups.defaultQueue(), "Velmora-A");
}

TEST_F(Keeper, TheSizePrintedLastBecomesTheDefaultOfThatConnectionsQueues) {
    for (const auto& [name, transport] : {std::pair{"A", "usb"}, {"B", "usb"}, {"C", "lan"}, {"D", ""}})
        cups.add({.name = name, .uri = viaEngine(wired, transport), .ppd = FakeCups::driverlessPPD()});
    // Sizes are in points, 72 to the inch: 144 × 72 is 2x1. The last size of the first round
    // counts, not the 288 × 432 before it, and the 10 × 10 of the second round leads to no
    // command. Each keeper is destroyed at the end of its round, before the commands are read.
    for (const QList<QSizeF>& sizes : {QList{QSizeF(288, 432), QSizeF(144, 72), QSizeF(144, 72)}, {QSizeF(10, 10)}}) {
        EngineQueueKeeper engine(runtime(), platform.facilities());
        for (const QSizeF size : sizes)
            engine.rememberLastPageSize(wired + "/usb", size);
    }
    // The key names serial and transport, so C, on the LAN, and D, with no transport, are left
    // out.
    EXPECT_THAT(tools.commandLines("lpadmin"),
                ElementsAre("lpadmin -p A -o PageSize=2x1", "lpadmin -p B -o PageSize=2x1"));

    // CUPS would print the job under way once more.
    cups.add({.name = "E", .uri = viaEngine(wired, "lan"), .ppd = FakeCups::driverlessPPD(), .jobs = {"E-7"}});
    {
        EngineQueueKeeper engine(runtime(), platform.facilities());
        engine.rememberLastPageSize(wired + "/lan", QSizeF(144, 72));
    }
    // The list still holds the first two commands. Of the two LAN queues C is changed, while E has
    // a job under way and is passed over.
    EXPECT_THAT(tools.commandLines("lpadmin"),
                ElementsAre(HasText("-p A"), HasText("-p B"), "lpadmin -p C -o PageSize=2x1"));
    EXPECT_THAT(log.text(), HasText("E: default paper size left as it is — the queue is still printing"));
}

}
}
