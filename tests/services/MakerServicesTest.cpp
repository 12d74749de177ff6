#include "core/Version.h"
#include "platform/PackageInstallation.h"
#include "services/fakes/ServiceSimTest.h"

namespace corvane::test {

namespace {

using testing::SizeIs;
using Phase = UpdateStatus::Phase;

class MakerServicesTest : public ServiceSimTest {
protected:
    /// As at a new launch.
    MakerServices& launch() {
        settle();
        return launched.emplace(runtime(), platform.facilities());
    }

    UpdateStatus update() {
        Updater& updater = launch().updateController.updaterController();
        await(updater.checkForUpdates());
        return updater.status();
    }

    std::optional<MakerServices> launched;
};

TEST_F(MakerServicesTest, WithNoAddressNothingIsEverSent) {
    configuration = {};
    await(launch().appState.checkTerms());
    EXPECT_FALSE(launched->appState.hasAcceptedTerms());
    EXPECT_TRUE(await(launched->appState.acceptTerms()).ok);
    await(launch().appState.checkTerms());
    EXPECT_TRUE(launched->appState.hasAcceptedTerms());

    await(launched->heartbeat.sendIfNeeded());
    await(launched->tracker.reportPrinterInstall("7731R00001E", "VM-410", "USB"));
    await(launched->updateController.checkForAvailableUpdateAsync());
    EXPECT_THAT(service.requests(), IsEmpty());
}

TEST_F(MakerServicesTest, TermsCountAsAcceptedOnlyOnceTheServiceHasThemAndUntilTheyChange) {
    await(launch().appState.checkTerms());
    EXPECT_THAT(launched->appState.agreementHTML().value(), HasText("Terms of use"));
    service.script("/terms/MacTermsAccept.php", {.status = 500}, 1);
    EXPECT_FALSE(await(launched->appState.acceptTerms()).ok);
    EXPECT_FALSE(launched->appState.hasAcceptedTerms());
    EXPECT_TRUE(await(launched->appState.acceptTerms()).ok);

    await(launch().appState.checkTerms());
    EXPECT_TRUE(launched->appState.hasAcceptedTerms());
    service.setTerms("2.10", "<p>Newer terms</p>");
    await(launch().appState.checkTerms());
    EXPECT_FALSE(launched->appState.hasAcceptedTerms());
}

TEST_F(MakerServicesTest, OneHeartbeatADayCarriesTheLaunchesSinceTheLast) {
    for (const Duration pause : {Duration(0h), Duration(1h), Duration(22h), Duration(2h)}) {
        clock.advance(pause);
        await(launch().heartbeat.sendIfNeeded());
    }
    const auto sent = service.requests("/api/heartbeat");
    ASSERT_THAT(sent, SizeIs(2));
    EXPECT_EQ(sent[1].json()["launchCount"].toInt(), 3);
}

TEST_F(MakerServicesTest, AnInstallationIsReportedUntilOneReportGetsThrough) {
    defaults.setValue(AppState::acceptedVersionKey, "2.0");
    service.script("/app/SavePrinter.php", {.fault = sim::HttpReply::Fault::drop});
    await(launch().tracker.reportPrinterInstall("7731R00001E", "VM-410", "USB"));
    service.clearScripts();
    const qsizetype failures = service.requests().size();

    for (int installation = 0; installation < 2; ++installation)
        await(launch().tracker.reportPrinterInstall("7731R00001E", "VM-410", "USB"));
    ASSERT_THAT(service.requests(), SizeIs(failures + 1));
    EXPECT_EQ(service.requests().last().json()["Serial"].toString(), "7731R00001E");
}

TEST_F(MakerServicesTest, OnlyAnUpdateThatVerifiesIsInstalled) {
    service.offerUpdate(applicationVersion(), "the same");
    EXPECT_EQ(update().phase, Phase::upToDate);

    service.offerUpdate("99.0", "the genuine package");
    service.script("/download/corvane.deb", {.body = "the altered package"}, 1);
    EXPECT_THAT(update().failure, HasText("signature is not valid"));
    EXPECT_THAT(platform.administrator.commands, IsEmpty());
    const auto events = [&] { return service.requests("/app/driver/mac/MacUpdateLog.php"); };
    ASSERT_TRUE(eventually([&] { return !events().isEmpty(); }));
    EXPECT_EQ(events().first().json()["event"].toString(), "install_failed");

    const QString key = std::exchange(configuration.updatePublicKey, {});
    EXPECT_EQ(update().phase, Phase::failed);
    EXPECT_THAT(platform.administrator.commands, IsEmpty());

    configuration.updatePublicKey = key;
    EXPECT_EQ(update().phase, Phase::installed);
    ASSERT_THAT(platform.administrator.commands, SizeIs(1));
    EXPECT_EQ(platform.administrator.commands[0].first(), updateInstallerProgram);
    EXPECT_FALSE(service.requests("/download/corvane.deb").last().headers.contains("appkey"));
}

TEST_F(MakerServicesTest, WhenRootRefusesOrThePromptIsDismissedTheUserIsToldItFailed) {
    service.offerUpdate("99.0", "the genuine package");
    const struct {
        ProcessResult installer;
        const char* shown;
    } cases[] = {
        {{.exitCode = 1,
          .output = "Reading package lists...\nThe package's signature is not valid, so it was not "
                    "installed.\n"},
         "The package's signature is not valid, so it was not installed."},
        {{.exitCode = 1, .output = "The package's version 99.0 is not newer than the installed 99.0.\n"},
         "The package's version 99.0 is not newer than the installed 99.0."},
        {{.exitCode = 126}, "An administrator's permission was not given."},
        {{.end = ProcessResult::End::signalled, .exitCode = 9}, "The installation ended with status 9."},
    };
    for (const auto& row : cases) {
        platform.administrator.handler = [&](const ProcessRequest&) { return row.installer; };
        const UpdateStatus status = update();
        EXPECT_EQ(status.phase, Phase::failed) << row.shown;
        EXPECT_EQ(status.failure, row.shown);
    }
    const auto events = service.requests("/app/driver/mac/MacUpdateLog.php");
    EXPECT_TRUE(std::ranges::none_of(events, [](const auto& post) { return post.json()["event"] == "installed"; }));
}

TEST_F(MakerServicesTest, AKeyAndFeedFromTheUsersOwnFileAreNeverUsed) {
    service.offerUpdate("99.0", "a package signed by the key in the user's file");
    configuration = Configuration::load({}, {file("services.conf")});
    EXPECT_THAT(update().failure, HasText("No usable key"));
    EXPECT_THAT(service.requests("/download/corvane.deb"), IsEmpty());
    EXPECT_THAT(platform.administrator.commands, IsEmpty());
    EXPECT_TRUE(launched->updateController.feedURL().isEmpty());
}

TEST_F(MakerServicesTest, AFeedAddressKeepsItsOwnQuery) {
    configuration.updateFeedURL = "https://updates.example.com/feed?channel=beta";
    EXPECT_THAT(launch().updateController.feedURL().query(), HasText("channel=beta&hwid="));
}

}

}
