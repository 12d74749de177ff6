#include "ui/network/model/WiFiAddressCommit.h"

#include "core/Compose.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "registry/PrinterLookupTable.h"
#include "ui/network/model/USBRelease.h"
#include "ui/network/model/WiFiCommands.h"

namespace corvane {

using PrinterEnvelope::SendResult;

QCoro::Task<Outcome> WiFiAddressCommit::run() const {
    if (const Outcome sent = co_await sendSettings(); !sent.ok) {
        m_log.noteQueuesUntouched();
        co_return sent;
    }

    const std::optional<QString> confirmed = co_await pollForAddress();
    m_log.noteQueuesUntouched();
    const QString configured = compose("WiFi configured to {}.", summary(confirmed));
    if (!confirmed && !m_wanted)
        co_return Outcome::success(configured);

    const QString address = confirmed ? *confirmed : staticIP();
    if (co_await moveQueue(address))
        co_return Outcome::success(configured);
    // The printer has moved, but its queue still points at the old address: the sheet stays for another try.
    const QString failure = compose("Driver install failed. Printer may still be accessible at {}.", address);
    m_log(failure, LogLevel::error);
    co_return Outcome::failure(failure);
}

QCoro::Task<Outcome> WiFiAddressCommit::sendSettings() const {
    const CommandBatch batch = WiFiCommands::setAddress(m_wanted);
    m_log.heading("sendUpdate");
    m_log(compose("command: '{}'", batch.text()));
    co_await USBRelease::releaseUSBBackend(m_context, m_log);

    m_progress("Sending WiFi settings to printer…");
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_log(words.sending(batch.tag));
    const SendResult reply = co_await m_context.send(batch);
    m_log(words.sendAnswer(WiFiCommands::logged(reply)));
    if (reply.error)
        m_log(words.exchangeError(*reply.error));

    // A complete envelope says only that the printer ran the batch, not that the module took it.
    if (reply.ok && !WiFiCommands::isRefusal(reply.body))
        co_return Outcome::success();
    co_return Outcome::failure("Failed to update WiFi settings: " +
                               (reply.body.isEmpty() ? "No response from printer." : reply.body));
}

/// Until the module has switched over, it goes on reporting its former address.
QCoro::Task<std::optional<QString>> WiFiAddressCommit::pollForAddress() const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_log(words.addressPolls(mode()));
    m_progress(m_wanted ? compose("Verifying printer accepted the static IP {}…", staticIP())
                        : "Waiting for printer to get a DHCP IP…");

    for (int attempt = 1; attempt <= WiFiCommands::addressPolls; ++attempt) {
        co_await m_context.delay(WiFiCommands::pollInterval);
        m_progress(compose("Checking printer IP (attempt {}/8)…", attempt));
        const SendResult reply = co_await m_context.send(WiFiCommands::getIP());
        const std::optional<QString> parsed = WiFiCommands::parseIPFromResponse(reply.body);
        m_log(words.addressAttempt(attempt, WiFiCommands::logged(reply), parsed));
        if (reply.error)
            m_log(words.pollError(*reply.error));

        const std::optional<QString> address = WiFiCommands::joinedAddress(parsed);
        if (!reply.ok || !address)
            continue;
        if (!m_wanted || address == staticIP()) {
            m_log(compose("✓ {} IP '{}' on attempt {}", mode(), *address, attempt));
            co_return address;
        }
        m_log(compose("  attempt {}/8 — got '{}', waiting for expected static IP '{}'", attempt, *address, staticIP()));
    }

    m_log(m_wanted ? compose("⚠️ Static mode — printer never confirmed IP '{}' after 8 attempts; using typed value as "
                             "fallback for CUPS queue",
                             staticIP())
                   : "⚠️ No DHCP IP after 8 attempts — CUPS URI / lookup will not be updated");
    co_return std::nullopt;
}

QCoro::Task<bool> WiFiAddressCommit::moveQueue(QString address) const {
    DriverInstaller& installer = m_context.services.installer;
    m_progress("Updating CUPS queue and printer list…");
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_log(words.recording(m_context.serial(), address));
    co_await onWorker([&] { installer.lookupTable.updateIPAddress(m_context.serial(), "WiFi", address); });

    m_log(words.requeueing(address));
    const bool isInstalled =
        co_await installer.installNetworkDriver(m_context.printer.model, address, "WiFi", m_context.serial());
    m_log(compose("Driver install: {}", isInstalled ? "✓" : "❌"));

    m_log(words.relisting);
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);
    co_return isInstalled;
}

QString WiFiAddressCommit::summary(const std::optional<QString>& confirmed) const {
    if (confirmed) {
        return m_wanted ? compose("Static IP {} (verified by the printer)", *confirmed)
                        : compose("DHCP (IP: {})", *confirmed);
    }
    return compose("{} within 32 seconds; the Installed Printers list will pick it up on the next refresh",
                   m_wanted ? compose("Static IP {} — but the printer did not confirm the address", staticIP())
                            : "DHCP — but the new IP could not be read");
}

}
