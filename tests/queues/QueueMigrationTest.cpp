#include "queues/Printers.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {
namespace {

class Migration : public QueuesTest {
protected:
    Migration() {
        cups.add({.name = "Desk", .uri = usbURI(usbOnly), .description = "Front desk", .ppd = FakeCups::vendorPPD()});
        queues.listRebuild.attach([this](ListRebuild::Discovery discovery) {
            rebuilds += discovery == ListRebuild::Discovery::skip;
            return clock.delay(0s);
        });
    }

    void run(MigrationReason reason) { await(clock, queues.migrationRun.migrateV1QueuesIfNeeded(reason)); }
    QueueMigration::Result migrate() {
        return queues.migration.migrate({usbOnly + "/usb"}, QueueMigration::Mode::live);
    }
    QString rollback(const QString& name) const { return paths.supportFile("queue-rollback/" + name); }

    void expectDeskUnchanged() {
        EXPECT_EQ(cups.uri("Desk"), usbURI(usbOnly));
        EXPECT_EQ(cups.queue("Desk").ppd, FakeCups::vendorPPD());
    }

    int rebuilds = 0;
};

TEST_F(Migration, AtLaunchWaitsForTheEngineAndRebindsOnlyTheMakersServedQueues) {
    cups.addVendorQueue("_TALVORIN_TV", usbURI(usbOnly));
    cups.addVendorQueue("Away", usbURI(secondUSBOnly));
    cups.add({.name = "Generic", .uri = usbURI(usbOnly), .ppd = "*PPD-Adobe"});
    Timer listens(clock);
    Timer serves(clock);
    listens.startOnce(14s, [this] { serve({}); });
    serves.startOnce(60s, [this] { serve({{usbOnly, {"usb"}}}); });

    auto launch = queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::launch);
    EXPECT_TRUE(queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::periodic).isReady());
    await(clock, std::move(launch));

    EXPECT_THAT(tools.commandLines("lpadmin"),
                ElementsAre("lpadmin -p Desk -v " + viaEngine(usbOnly, "usb") +
                            " -m everywhere -o printer-error-policy=abort-job -E -D Front desk"));
    EXPECT_EQ(readFile(rollback("Desk.uri")), usbURI(usbOnly).toUtf8() + '\n');
    EXPECT_EQ(readFile(rollback("Desk.ppd")), FakeCups::vendorPPD());
    EXPECT_THAT(log.text(), HasText("Skip Away: skipEngineNotServing — stays on V1 (still prints)."));
    EXPECT_THAT(log.text(), HasText(R"(LIVE (launch) rebound=["Desk"] skipped=["Away"] failed=[])"));
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(Migration, LeavesQueuesAloneWithoutAnEngineAndInADryRun) {
    const SteadyTime start = clock.steadyNow();
    run(MigrationReason::afterFullRefresh);
    EXPECT_EQ(clock.steadyNow(), start);
    EXPECT_THAT(log.text(), HasText("Engine not answering on :6311 — V1 queues left as-is (after full refresh)."));
    EXPECT_EQ(rebuilds, 0);

    serve({{usbOnly, {"usb"}}});
    defaults.setValue("VelmoraV2DisableQueueMigration", true);
    run(MigrationReason::afterFullRefresh);
    EXPECT_THAT(log.text(), HasText(R"(DRY RUN (after full refresh) rebound=["Desk"])"));
    EXPECT_TRUE(QFile::exists(rollback("Desk.ppd")));
    expectDeskUnchanged();
}

TEST_F(Migration, PeriodicRunsComeFiveMinutesAfterTheFirstPassAndAreQuietAboutSkips) {
    const auto passAfter = [this](Duration time, const QString& servedSerial) {
        clock.advance(time);
        serve({{servedSerial, {"usb"}}});
        await(clock, queues.migrationRun.migratePeriodicallyIfDue());
    };
    passAfter(1h, usbOnly);
    passAfter(299s, usbOnly);
    passAfter(1s, wired);
    EXPECT_THAT(log.text(), HasText("Skip Desk"));
    passAfter(299s, usbOnly);
    EXPECT_THAT(log.text(), Not(HasText("LIVE")));
    passAfter(1s, usbOnly);
    EXPECT_THAT(log.text(), HasText(R"(LIVE (periodic) rebound=["Desk"])"));
}

TEST_F(Migration, AQueueIsRestoredWhenItsDriverNeverComesOrItsURIDoesNotChange) {
    cups.setBuiltDriver(std::nullopt);
    EXPECT_THAT(migrate().failed, ElementsAre("Desk"));
    expectDeskUnchanged();

    platform.printSystem.generatedPPD = "*PPD-Adobe";
    tools.on("lpadmin -p Desk -v ipp:", "");
    EXPECT_THAT(migrate().failed, ElementsAre("Desk"));
    expectDeskUnchanged();
    EXPECT_THAT(log.text(), HasText("Rebind of Desk failed (exit 0, uri now '" + usbURI(usbOnly) + "'); restored V1."));
}

TEST_F(Migration, ARestoreThatFailsIsNotReportedAsOne) {
    cups.setBuiltDriver(std::nullopt);
    tools.on("lpadmin -p Desk -v usb:", "no", 1);
    EXPECT_THAT(migrate().failed, ElementsAre("Desk"));
    EXPECT_THAT(log.text(), HasText("could NOT restore V1"));
    EXPECT_THAT(log.text(), Not(HasText("restored V1")));
}

TEST_F(Migration, AQueueWhosePPDCannotBeSavedIsNotTouched) {
    ASSERT_TRUE(QDir().mkpath(rollback("Desk.ppd")));
    registry.upsert({.serialNumber = wired, .connectionType = "BT", .bluetoothMAC = "DC-0D-30-0B-00-01"});
    cups.add({.name = "Radio", .uri = "velble://dc-0d-30-0b-00-01"});
    platform.printSystem.setQueuePPD("Radio", QueuePPD::State::unreadable);
    const QSet<QString> serving{usbOnly + "/usb", wired + "/ble"};
    EXPECT_THAT(queues.migration.migrate(serving, QueueMigration::Mode::live).failed, ElementsAre("Desk", "Radio"));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());

    platform.printSystem.setQueuePPD("Radio", QueuePPD::State::none);
    EXPECT_THAT(queues.migration.migrate(serving, QueueMigration::Mode::live).rebound, ElementsAre("Radio"));
}

TEST_F(Migration, RefreshingRebuildsOnePrintersDriversAndKnowsUnchangedFromUnanswered) {
    for (const auto& [name, uri] : {std::pair{"Own", viaEngine(wired, "lan")},
                                    {"Other", viaEngine(secondWired, "lan")},
                                    {"Shared", viaEngine(wired, "usb", "other.local")}})
        cups.add({.name = name, .uri = uri, .ppd = FakeCups::driverlessPPD()});
    const QByteArray longer = FakeCups::driverlessPPD() + "*PageSize 4x8: \"\"\n";
    cups.setBuiltDriver(longer);
    EXPECT_EQ(queues.migration.refreshEngineQueues(wired), QStringList());
    EXPECT_THAT(tools.commandLines("lpadmin"), ElementsAre(HasText("-p Own ")));

    EXPECT_EQ(queues.migration.refreshEngineQueues(wired), QStringList{"Own"});
    platform.printSystem.generatedPPD = "*PPD-Adobe";
    EXPECT_EQ(queues.migration.refreshEngineQueues(wired), QStringList());
    EXPECT_EQ(cups.queue("Own").ppd, longer);

    cups.setRunning(false);
    EXPECT_FALSE(queues.migration.refreshEngineQueues(wired));
}

}
}
