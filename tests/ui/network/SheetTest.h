/// The real sheet over the offline services, with a simulated Wi-Fi and Ethernet printer on the fake bus.
#pragma once

#include "ui/network/fakes/SheetUser.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

namespace corvane::test {

// The printers are plugged in before a test body runs, but no sheet exists until the test opens
// one. Helpers that read the sheet need that first.
class SheetTest : public OfflineAppTest {
protected:
    SheetTest() {
        for (sim::SimulatedPrinter* printer : {&wifi, &ethernet})
            plug(*printer);
        // This is the address that the success messages and the stored printer record are expected
        // to show.
        wifi.change([](sim::PrinterState& state) { state.wifi.addressing.lease = "192.168.1.50"; });
        ethernet.change([](sim::PrinterState& state) { state.ethernet.lease = "10.77.0.40"; });
    }

    void plug(sim::SimulatedPrinter& printer) {
        // The answer function holds a reference to the printer, so the printer has to outlive its
        // place on the bus. Calling this again after an unplug connects the same printer with its
        // state kept.
        links.bus.plug(printer.serial(), printer.identity().model).respondWith([&printer](const QByteArray& written) {
            return printer.exchange(written, sim::Transport::usb);
        });
    }

    void openWiFi(SetupOccasion occasion = SetupOccasion::firstTime) { user.open(services, wifi, "WiFi", occasion); }
    void openEthernet(SetupOccasion occasion = SetupOccasion::firstTime) {
        user.open(services, ethernet, "Ethernet", occasion);
    }

    void waitFor(const QString& text) {
        ASSERT_TRUE(eventually(clock, [&] { return user.sees(text); })) << text << " is not in:\n" << user.text();
    }
    [[nodiscard]] QString nextAlert() {
        // A fatal assertion cannot be used in a function that returns a value, so a timeout is
        // recorded and an empty text returned.
        EXPECT_TRUE(eventually(clock, [&] { return !user.alertText().isEmpty(); })) << user.text();
        return user.alertText();
    }

    void remote(const QString& action, const QJsonObject& parameters = {}) {
        emit services.remoteBus.reconnectAction({.action = action, .parameters = parameters});
    }

    // A printer without a record and one without an address both give an empty text.
    [[nodiscard]] QString wifiAddress() const {
        return registry.find(wifi.serial(), "WiFi").value_or(PrinterLookupEntry()).ipAddress;
    }

    sim::SimulatedPrinter wifi{sim::Identity::wifi()};
    sim::SimulatedPrinter ethernet{sim::Identity::ethernet()};
    MirroredStates& mirrors = services.mirrors;
    // Declared last and so destroyed first: the sheet is deleted while the printers and the
    // services of the base class still exist.
    SheetUser user;
};

}
