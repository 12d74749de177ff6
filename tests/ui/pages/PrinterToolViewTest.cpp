/*
 * Drives the tool page through its widgets with two printers plugged in, from the first report to
 * a command and its reply.
 */
#include "ui/pages/PrinterToolView.h"

#include "printer/PrinterManager.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace corvane::test {

using ToolPage = OfflineAppTest;

TEST_F(ToolPage, ShowsTheFirstPrintersReportAndSendsToTheOneThatIsChosen) {
    auto& first = links.bus.plug("7731R00001U");
    auto& second = links.bus.plug("7731W00002W");
    first.on("ALLCONFIG", "Version: 1.4\r\nSpeed: 4\r\nSensor Mode: GAP\r\nPaper Width: 812\r\nEthernet: YES\r\n");
    second.on("PING", "pong");
    PrinterToolView page(services);
    page.resize(820, 480);
    page.show();
    settle();
    EXPECT_THAT(visibleText(page), testing::AllOf(HasText("7731R00001U"), HasText("1.4"), HasText("Ethernet: YES")));
    screenshot(page, "tool-page-settings");

    auto* tabs = page.findChild<QTabBar*>();
    tabs->setCurrentIndex(1);
    EXPECT_THAT(visibleText(page), HasText("only available for WiFi (W) and Ethernet (E) models"));
    // Down moves from the serial ending in U to the one ending in W, which has a connection to
    // show. The search takes direct children alone, so a combo box inside a tab is not picked.
    QTest::keyClick(page.findChild<QComboBox*>(QString(), Qt::FindDirectChildrenOnly), Qt::Key_Down);
    EXPECT_THAT(visibleText(page), HasText("Connection Type\nWiFi"));
    screenshot(page, "tool-page-network");

    // This lookup of the first printer must not turn the page away from its own choice: PING still
    // has to reach the second.
    await(services.printerManager.findUSBPrinter("7731R00001U")); // As a settings window does.
    tabs->setCurrentIndex(2);
    typeInto(page.findChild<QPlainTextEdit*>(), "PING");
    click(page, "Send Command");
    settle();
    EXPECT_THAT(first.received(), Not(HasText("PING")));
    EXPECT_THAT(visibleText(page), HasText("pong"));
    screenshot(page, "tool-page-command");
    click(page, "Clear Results");
    EXPECT_THAT(visibleText(page), Not(HasText("pong")));
}

}
