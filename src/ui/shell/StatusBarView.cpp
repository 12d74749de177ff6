/*
 * Shows a single line that is rewritten from shared state. Changes of the installed printers, the
 * scan state or the printer manager each run `refresh`, which works out the whole health summary
 * again. The network text follows a model of its own and does not pass through `refresh`.
 */
#include "ui/shell/StatusBarView.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "link/Links.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"
#include "ui/shell/model/NetworkIdentity.h"
#include "ui/shell/model/PrinterHealth.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

namespace corvane {

// The spinner, its text and the gap after them form a single widget, so that `refresh` can show or
// hide them with one call.
StatusBarView::StatusBarView(AppServices services)
    : m_services(services),
      m_network(std::make_shared<NetworkIdentityModel>(services.runtime.clock, services.platform)),
      m_dot(new Symbol("circle.fill", 10)),
      m_health((new Label({}, Type::caption))->elided()),
      m_scanning(group(
          row({new Spinner(12), new Label("Scanning...", Type::caption, Tone::secondary), Gap{10}}, {.spacing = 6}))) {
    Label* identity = (new Label({}, Type::caption, Tone::secondary))->elided()->selectable();
    setPlainToolTip(identity, compose("This {}'s address on the network, its router, and the network's name (the "
                                      "Wi-Fi name; on Ethernet the router's name).",
                                      SystemWords::here().computer));
    setLayout(column(
        {divider(), row({m_dot, m_health, stretch, Gap{16}, m_scanning, identity}, {.spacing = 6, .margins = {16, 7}})},
        {.spacing = 0}));

    // Observed before `start`, so that no change reported from then on is missed.
    observe(*m_network, this, [this, identity] { identity->setText(MacNetworkIdentity::text(m_network->info())); });
    m_network->start();

    const InstallerState* state = &services.installer.state;
    connect(state, &InstallerState::installedPrintersChanged, this, &StatusBarView::refresh);
    connect(state, &InstallerState::scanStateChanged, this, &StatusBarView::refresh);
    // The frozen marks are in a file and signal nothing; the manager changes at every refresh.
    observe(services.printerManager, this, [this] { refresh(); });
}

// Reads everything anew, the frozen addresses included, and keeps nothing between calls, so it can
// run at any signal and in any order.
void StatusBarView::refresh() {
    constexpr qsizetype maxNames = 2;
    const InstallerState& state = m_services.installer.state;
    const PrinterHealth::Summary summary =
        PrinterHealth::summarize(PrinterHealth::rows(state.installedPrinters(), m_services.links.state.frozenIPs()),
                                 maxNames, state.hasListedQueues());

    m_dot->setSymbol("circle.fill", PrinterHealth::color(summary.tone));
    m_health->setText(summary.line);
    // The dot's colour follows the level, but the text has just two tones: red for `critical` and
    // the quiet one for the rest.
    m_health->setTone(summary.tone == PrinterHealth::Level::critical ? Tone::red : Tone::secondary);
    setPlainToolTip(m_dot, summary.detail);
    setPlainToolTip(m_health, summary.detail);
    m_scanning->setVisible(state.isScanning());
}

}
