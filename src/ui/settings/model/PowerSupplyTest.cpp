/*
 * Sends the test label for the printer's resolution, or has the sharing computer do so when the
 * printer is reached through a share. Both ways hand the same success text to the routing.
 */
#include "ui/settings/model/PowerSupplyTest.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "share/PowerTestLabel.h"
#include "share/RelayAction.h"

namespace corvane {

void PowerSupplyTest::runPowerSupplyTest() {
    constexpr char sent[] = "Power supply test sent to printer.";
    // Comes before any branch, so the sheet is gone by the time an alert reports the outcome.
    setShown(false);
    if (const auto target = m_routing->shareTarget()) { // That computer chooses the label.
        m_routing->relayToShare(*target, {.name = RelayAction::powerTest}, sent);
        return;
    }

    const int dpi = m_window->target.dpi();
    const QString resource = PowerTestLabel::name(dpi);
    const std::optional<QByteArray> label = PowerTestLabel::load(dpi);
    // A label that cannot be loaded ends the test here, with nothing sent to the printer.
    if (!label) {
        m_window->showResult(compose(
            "Test file not found in app bundle. Please ensure {}.zpl is added to the project resources.", resource));
        return;
    }
    m_window->target.services.installer.log(compose("[PowerSupplyTest] Model {} → {} dpi → {}.zpl ({} bytes)",
                                                    m_window->printer().model, dpi, resource, label->size()));
    m_routing->sendRawCommand(*label, sent);
}

}
