#include "ui/network/model/EthernetAutoSetup.h"

#include "core/Compose.h"
#include "printer/PrinterManager.h"
#include "ui/network/model/EthernetCommands.h"
#include "ui/network/model/USBRelease.h"

namespace corvane::EthernetAutoSetup {

namespace {

constexpr int restartAttempts = 4;

/// The outcome of the last attempt. A printer that is storing a setting may be off the bus for a moment.
QCoro::Task<Outcome> restart(SetupContext context, ProgressHandler progress) {
    Outcome sent;
    for (int attempt = 1; attempt <= restartAttempts && !sent.ok; ++attempt) {
        progress(attempt == 1 ? "Restarting printer…"
                              : compose("Restarting printer… (retry {}/{})", attempt, restartAttempts));
        sent = co_await context.services.printerManager.sendRawDataTo({context.serial()}, restartCommand());
        if (!sent.ok)
            co_await context.delay(750ms);
    }
    co_return sent;
}

}

QCoro::Task<Outcome> run(SetupContext context, ProgressHandler progress) {
    progress("Pausing print queue to access USB…");
    co_await USBRelease::killUSBQueues(context);
    co_await context.delay(1s);

    progress("Setting Ethernet to DHCP…");
    const Outcome dhcp = co_await context.services.printerManager.sendCommandOnlyTo(
        {context.serial()}, EthernetCommands::setAddress(std::nullopt));
    if (!dhcp.ok) {
        const QString response = dhcp.text.trimmed();
        co_return Outcome::failure("Failed to set Ethernet to DHCP over USB.\n\nResponse: " +
                                   (response.isEmpty() ? "(no response)" : response));
    }

    progress("Waiting 2 s for the printer to commit the setting…");
    co_await context.delay(2s);
    if (const Outcome restarted = co_await restart(context, progress); !restarted.ok) {
        co_return Outcome::failure(
            compose("Ethernet was set to DHCP, but the RESTART command failed to send after {} attempts.\n\nTo fix:\n"
                    "  Step 1 — Plug in the Ethernet cable\n  Step 2 — Power-cycle the printer manually\n\nDetail: {}",
                    restartAttempts, restarted.text.trimmed()));
    }
    co_return Outcome::success(
        "Ethernet set to DHCP and printer restarted.\n\nPlug in the Ethernet cable now. Once the printer comes back "
        "online and gets a DHCP IP, run Setup again from \"Printers Needing Setup\" to install the Ethernet driver.");
}

}
