/*
 * Checks the model behind the printer tool page: which connection it names for a chosen serial,
 * and what a second model on the same services still shows once the printer is unplugged.
 */
#include "ui/pages/model/PrinterToolModel.h"

#include "printer/PrinterManager.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

namespace corvane::test {

using PrinterToolModelTest = OfflineAppTest;

TEST_F(PrinterToolModelTest, ANetworkModelHasACapitalWOrEInTheChosenSerial) {
    const auto model = std::make_shared<PrinterToolModel>(services);
    // The last letter decides and its case counts: 7731w00001e gives nothing, while 7731E00003W is
    // WiFi in spite of the E further in.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"None", std::nullopt},        {"", std::nullopt},          {"7731R00001U", std::nullopt},
        {"7731w00001e", std::nullopt}, {"7731R00001E", "Ethernet"}, {"7731W00002W", "WiFi"},
        {"7731E00003W", "WiFi"},
    };
    for (const auto& [selected, connection] : cases) {
        services.printerManager.selectPrinter(selected);
        EXPECT_EQ(model->networkConnection(), connection) << selected.toStdString();
    }
}

TEST_F(PrinterToolModelTest, WithThePrinterGoneTheLastReportAndItsEditsStayAndTheStatusIsOff) {
    auto& printer = links.bus.plug("7731R00001E");
    printer.on("ALLCONFIG", "Version: 1.4\r\n");
    printer.on("\x1B!?", QByteArray(1, '\0'));
    const auto model = std::make_shared<PrinterToolModel>(services);
    await(model->appeared());
    EXPECT_EQ(model->selectedPrinter(), "7731R00001E");
    EXPECT_EQ(model->status(), "On");
    EXPECT_EQ(model->value("Firmware", "Unknown"), "1.4");
    model->edit("PaperHeight", "3.5");

    links.bus.unplug("7731R00001E");
    // A new model has read nothing itself, so the 1.4 and the 3.5 below must come from the
    // services that both models share.
    const auto again = std::make_shared<PrinterToolModel>(services);
    await(again->appeared());
    EXPECT_EQ(again->choices(), QStringList{"None"});
    EXPECT_EQ(again->selectedPrinter(), "None");
    EXPECT_EQ(again->status(), "Off");
    EXPECT_EQ(again->value("Firmware", "Unknown"), "1.4");
    // The report had no checksum, so the fallback comes back.
    EXPECT_EQ(again->value("Checksum", "Unknown"), "Unknown");
    EXPECT_EQ(again->value("PaperHeight", {}), "3.5") << "an edit lasts until a report is read";
}

}
