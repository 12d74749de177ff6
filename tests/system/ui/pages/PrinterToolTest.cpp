/*
 * Tests the printer tool page with two simulated USB printers, so that a command or a read meant
 * for one can be told from the other. `open` shows the page on the shared services, and showing it
 * starts the read of the chosen printer's report. The tests then work the controls by accessible
 * name, mostly with the keyboard, and compare the page's text with its model, the hub and the
 * bytes that each printer received. The steps of a test build on each other, as the selection, the
 * edits and the command log carry over.
 */
#include "printer-sim/UsbPort.h"
#include "printer/PrinterManager.h"
#include "ui/pages/PrinterToolView.h"
#include "ui/widgets/VelmoraTheme.h"
#include "ui/widgets/fakes/Screen.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace corvane::test {

using SubTab = PrinterToolModel::SubTab;
using testing::AllOf;

class PrinterTool : public SystemAppTest {
protected:
    // Finds visible controls only, so one on another tab is found after `showTab` and not before.
    // A miss records a failure and gives null.
    template <typename Control>
    Control* control(const QString& name) {
        for (auto* found : page->findChildren<Control*>()) {
            if (found->accessibleName() == name && found->isVisible())
                return found;
        }
        ADD_FAILURE() << "no " << name.toStdString();
        return nullptr;
    }

    /// With the keyboard, as the user would, so that the menu tells of an activation.
    void choose(const QString& menu, const QString& entry) {
        auto* picker = control<QComboBox>(menu);
        ASSERT_NE(picker->findText(entry), -1) << entry.toStdString();
        // The sign gives the direction. From the second printer at index 2 to "None" at index 0 it
        // is -2, so two presses of Up, and the entry in between is activated on the way.
        const int steps = picker->findText(entry) - picker->currentIndex();
        for (int step = 0; step < std::abs(steps); ++step)
            QTest::keyClick(picker, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }

    // Takes the enum's value as the tab's index, so the order of `SubTab` and of the tabs in the
    // bar has to be the same.
    void showTab(SubTab tab) { page->findChild<QTabBar*>()->setCurrentIndex(int(tab)); }

    [[nodiscard]] QString shown() const { return visibleText(*page); }

    void open() {
        page = std::make_unique<PrinterToolView>(services());
        page->resize(980, 560);
        page->show();
    }

    PrinterManager& hub() { return services().printerManager; }

    std::unique_ptr<PrinterToolView> page;
};

TEST_F(PrinterTool, ShowsTheFirstPrintersReportAndKeepsTheEditsInTheHubsMemoryOnly) {
    sim::UsbPrinter first(sim::Identity::ethernet());
    sim::UsbPrinter second(sim::Identity::wifi(2));
    // The page later shows this status as "Printing", which sets the second printer apart from the
    // first, shown as "On".
    second.setStatus("\x20");
    open();
    ASSERT_TRUE(eventually([&] { return shown().contains("Ethernet: YES"); }, 30s)) << shown();
    PrinterToolModel& model = page->model();
    EXPECT_EQ(model.choices(), QStringList({"None", first.serial(), second.serial()}));
    EXPECT_EQ(model.selectedPrinter(), first.serial());
    EXPECT_THAT(shown(),
                AllOf(HasText("USB Printer:\n"), HasText("\nOn\n"), HasText("Serial Number\n" + first.serial()),
                      HasText("Firmware\n" + first.state().firmware), HasText("WiFi: NO"),
                      HasText("Ethernet MAC\n" + first.identity().ethernetMac)));
    EXPECT_TRUE(model.statusIsOn());
    EXPECT_TRUE(model.linkIsActive("EthernetActive"));
    screenshot(*page, "tool-page-settings");
    VelmoraTheme::install(VelmoraTheme::Scheme::dark);
    screenshot(*page, "tool-page-settings-dark");
    VelmoraTheme::install(VelmoraTheme::Scheme::light);

    // Taken before the edits, so that any byte sent because of them makes the comparison below
    // fail.
    const QByteArray sent = first.received();
    // A copy of the whole configuration with the same two changes: comparing all of it also shows
    // that the edits touched no other setting.
    AllConfig edited = hub().allConfig();
    edited["LabelType"] = "BLACK MARK";
    edited["PaperHeight"] = "3.5";
    choose("Label Type", "BLACK MARK");
    typeInto(control<QLineEdit>("Height"), "3.5");
    EXPECT_EQ(hub().allConfig(), edited) << "the edits are the hub's, in memory";
    // Lets pending work run first; a command sent late would otherwise go unnoticed.
    settle();
    EXPECT_EQ(first.received(), sent) << "an edit goes to no printer";

    // Choosing another printer reads nothing: the page goes on with the first printer's report until shown again.
    choose("USB Printer", second.serial());
    settle();
    EXPECT_EQ(second.received(), "");
    EXPECT_THAT(shown(), AllOf(HasText("\nOn\n"), HasText("Serial Number\n" + first.serial())));

    // Showing the page again is what starts the read of the printer chosen meanwhile.
    page->hide();
    page->show();
    ASSERT_TRUE(eventually([&] { return shown().contains("Serial Number\n" + second.serial()); }, 30s)) << shown();
    EXPECT_THAT(shown(), AllOf(HasText("\nPrinting\n"), HasText("WiFi: YES")));
    EXPECT_FALSE(model.statusIsOn()) << "printing is not ready";
    EXPECT_EQ(model.value("LabelType", {}), "GAP") << "a new read ends the edits";
}

TEST_F(PrinterTool, TellsANetworkModelByItsSerialAndSendsTypedCommandsToTheChosenPrinter) {
    sim::UsbPrinter first(sim::Identity::usbOnly());
    sim::UsbPrinter second(sim::Identity::wifi(2));
    // Built by count because a plain string literal would end at its first zero byte. With nothing
    // readable in it, the reply is logged as its length and hexadecimal bytes.
    second.script("BEEP", {.reply = QByteArray(2, '\0')});
    open();
    ASSERT_TRUE(eventually([&] { return page->model().value("Serial", {}) == first.serial(); }, 30s));

    showTab(SubTab::network);
    EXPECT_THAT(shown(), AllOf(HasText("Network Settings"),
                               HasText("Network settings are only available for WiFi (W) and Ethernet (E) models."),
                               Not(HasText("Connection Type"))));
    screenshot(*page, "tool-page-network-notice");
    // The network tab changes with the choice alone, and the address stays a hint because this
    // printer's report hasn't been read.
    choose("USB Printer", second.serial());
    EXPECT_THAT(shown(), AllOf(HasText("This printer supports network connectivity."),
                               HasText("Connection Type\nWiFi\nIP Address\nQuery via ALLCONFIG"),
                               Not(HasText("only available"))));
    screenshot(*page, "tool-page-network");

    // As a settings window does: the hub's current printer is no longer the chosen one.
    ASSERT_TRUE(await(hub().findUSBPrinter(first.serial())));
    showTab(SubTab::command);
    typeInto(control<QPlainTextEdit>("Command"), "OUT \"pong\"");
    click(*page, "Send Command");
    ASSERT_TRUE(eventually([&] { return shown().contains("pong"); }, 10s)) << shown();
    // Sends the same input again without typing it, so the log has to hold "pong" twice: results
    // are added, not replaced.
    click(*page, "Send Command");
    typeInto(control<QPlainTextEdit>("Command"), "BEEP");
    click(*page, "Send Command");
    ASSERT_TRUE(eventually([&] { return shown().contains("Received 2 bytes: 00 00"); }, 10s)) << shown();
    // A text reply keeps its own "\r\n" and gets one more "\n" after it, hence the blank line
    // between results.
    EXPECT_EQ(page->model().commandResult(), "pong\r\n\npong\r\n\nReceived 2 bytes: 00 00\n");
    EXPECT_THAT(first.commands(), Not(Contains("OUT \"pong\"")));
    EXPECT_THAT(second.commands(), Contains("BEEP"));
    screenshot(*page, "tool-page-command");
    auto* results = control<QPlainTextEdit>("Results");
    QTest::mouseClick(results->viewport(), Qt::LeftButton);
    QTest::keyClick(results, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
    // The text field turns "\r\n" into a single line break, so the copy has none of the carriage
    // returns that the model holds.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "pong\n\npong\n\nReceived 2 bytes: 00 00\n");

    showTab(SubTab::settings);
    showTab(SubTab::command);
    EXPECT_EQ(control<QPlainTextEdit>("Command")->toPlainText(), "BEEP") << "the input belongs to the page";
    click(*page, "Clear Results");
    EXPECT_EQ(hub().commandResult(), "");
    typeInto(control<QPlainTextEdit>("Command"), "");
    click(*page, "Send Command");
    // The log was just cleared, so any text in it belongs to the empty command.
    ASSERT_TRUE(eventually([&] { return !hub().commandResult().isEmpty(); }, 10s));
    EXPECT_EQ(hub().commandResult(), "Received 0 bytes: \n") << "an empty input is sent too, and starts a fresh log";

    choose("USB Printer", "None");
    click(*page, "Send Command");
    // Checks only the end, because the message is added after the line that the empty command
    // left.
    ASSERT_TRUE(eventually([&] { return hub().commandResult().endsWith("No USB printer connected.\n"); }, 10s));
}

}
