/*
 * Runs the terms page and the update banner against a simulated driver service and reads what the
 * user would see. Each test first scripts the service's answers, then shows the widget, lets the
 * requests finish with settle() or eventually(), and checks the visible text and the buttons.
 * Links that would reach the desktop are caught by a small recorder, and commands that need an
 * administrator end in a fake platform.
 */
#include "services/fakes/ServiceSimTest.h"
#include "ui/shell/TermsPage.h"
#include "ui/shell/UpdateBanner.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/VelmoraTheme.h"
#include "ui/widgets/fakes/Screen.h"

#include <QDesktopServices>
#include <QTest>
#include <QTextBrowser>

namespace corvane::test {

// Records the addresses handed to the desktop. QDesktopServices calls its handler as a slot by
// name, hence Q_OBJECT here and the .moc include at the end of the file.
class Browser : public QObject {
    Q_OBJECT

public:
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

using TermsAndUpdatesTest = ServiceSimTest;

// The reply has a readable HTML body, which must not pass for the agreement: the page shows the
// HTTP status and Accept stays disabled.
TEST_F(TermsAndUpdatesTest, AnErrorPageIsNoAgreement) {
    service.script(AppState::legacyAgreementPath, {.status = 404, .body = "<p>Not found</p>"});
    TermsPage page(maker.appState);
    page.show();
    settle();
    screenshot(page, "terms-failed");
    settle();
    EXPECT_THAT(visibleText(page), HasText("could not be loaded (HTTP 404)"));
    EXPECT_FALSE(findButton(page, "Accept")->isEnabled());
}

/// The privacy page is the maker's site's; without a site, no address stands in for it.
TEST_F(TermsAndUpdatesTest, ThePrivacyPolicyIsOfferedOnlyWhereTheSiteIsConfigured) {
    service.setTerms("1", "<p>Print the first label before you rely on it.</p>");
    {
        // This page lives in its own block, so it is gone before the configuration changes under
        // it.
        TermsPage page(maker.appState);
        page.show();
        settle();
        EXPECT_THAT(visibleText(page), HasText("Privacy Policy:\n" + service.driverURL() + "/privacy"));
    }
    configuration.webSiteURL.clear();
    await(maker.appState.checkTerms()); // The agreement comes from the driver service alone.
    TermsPage page(maker.appState);
    page.show();
    settle();
    screenshot(page, "terms-without-web-site");
    EXPECT_THAT(visibleText(page), testing::AllOf(Not(HasText("Privacy")), Not(HasText("http")),
                                                  HasText("You must scroll and read through the entire agreement")));
}

TEST_F(TermsAndUpdatesTest, ALinkOpensInTheBrowserAndDoesNotCountAsReading) {
    Browser browser;
    // The file scheme is caught as well, so a file link that got through would show up in the list
    // instead of reaching the desktop.
    for (const char* scheme : {"https", "file"})
        QDesktopServices::setUrlHandler(scheme, &browser, "open");
    // One link is relative and one names a local file. The hundred paragraphs make the text longer
    // than the view, so its end is out of sight at first.
    service.setTerms("2", R"(<a href="/more">More</a> <a href="file:///bin/sh">Run</a>)" +
                              QString("<p>One more clause.</p>").repeated(100));
    VelmoraTheme::install(VelmoraTheme::Scheme::dark);
    TermsPage page(maker.appState);
    page.show();
    settle();

    auto* text = page.findChild<QTextBrowser*>();
    // Tab moves to the next link and Return follows it, so both links are tried by keyboard
    // without scrolling to the end.
    for (int link = 0; link < 2; ++link) {
        QTest::keyClick(text, Qt::Key_Tab);
        QTest::keyClick(text, Qt::Key_Return);
    }
    screenshot(page, "terms-unread-dark");
    settle();
    // The relative link is resolved against the driver service's address, and the file link is
    // missing from the list.
    EXPECT_THAT(browser.opened, ElementsAre(service.driverURL() + "/more"));
    EXPECT_FALSE(findButton(page, "Accept")->isEnabled());

    QTest::keyClick(text, Qt::Key_End);
    EXPECT_TRUE(eventually([&] { return findButton(page, "Accept")->isEnabled(); }));
    // The handlers point at the local browser object, so they must be taken back before it goes
    // out of scope.
    for (const char* scheme : {"https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(TermsAndUpdatesTest, TheBannerLeadsThroughAnUpdateAndCanBeHidden) {
    QWidget window;
    // Setting the layout makes the window the banner's parent, which then deletes it.
    auto* banner = new UpdateBanner(maker.updateController);
    window.setLayout(column({banner, stretch}));
    window.resize(800, 70);
    window.show();
    EXPECT_EQ(visibleText(window), "");
    service.offerUpdate("99.1", QByteArray(200'000, 'p'));
    await(maker.updateController.checkForAvailableUpdateAsync());
    EXPECT_THAT(visibleText(window), HasText("Version 99.1 is available"));
    screenshot(window, "update-banner");

    // Runs one attempt from the banner to its closing dialog. An ASSERT inside it leaves this
    // lambda and not the test, so the steps after the call still run.
    const auto installUntil = [&](const QString& text, const QString& picture, const QString& button) {
        click(window, "Install Now");
        ASSERT_TRUE(eventually([&] { return visibleText(window).contains(text); })) << visibleText(window);
        screenshot(*openDialog(window), picture);
        click(window, button);
        settle();
        EXPECT_FALSE(openDialog(window));
    };
    // The stalled reply serves one request, so the attempts after it get the whole file. It stops
    // halfway, which holds the progress at 50 percent until Cancel is clicked.
    service.script("/download/corvane.deb", {.body = QByteArray(200'000, 'p'), .fault = sim::HttpReply::Fault::stall},
                   1);
    click(window, "Install Now");
    ASSERT_TRUE(eventually([&] { return maker.updateController.updaterController().status().percent == 50; }));
    screenshot(*openDialog(window), "update-downloading");
    click(window, "Cancel");
    settle();
    // A cancelled download must not get as far as asking for administrator rights.
    EXPECT_THAT(platform.administrator.commands, IsEmpty());

    // Exit code 126 is what the updater reports as permission not given; clearing the handler
    // afterwards lets the fake's own answer complete the installation.
    platform.administrator.handler = [](const ProcessRequest&) { return ProcessResult{.exitCode = 126}; };
    installUntil("permission was not given", "update-failed", "OK");
    platform.administrator.handler = {};
    installUntil("Version 99.1 has been installed", "update-installed", "Later");

    click(window, "Hide until next launch");
    EXPECT_EQ(visibleText(window), "");
    // The text is gone at once but the height may take a while to reach 0, so it is waited for.
    EXPECT_TRUE(eventually([&] { return banner->height() == 0; }));
}

}

#include "TermsAndUpdatesTest.moc"
