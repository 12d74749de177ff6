#include "ui/network/model/WiFiSetupFlow.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"
#include "registry/PrinterLookupTable.h"
#include "ui/network/model/USBRelease.h"

namespace corvane {

using PrinterEnvelope::SendResult;

namespace {

/// The report of `serial` that the manager still has from an earlier query, if it has one.
AllConfig earlierReport(const PrinterManager& manager, const QString& serial) {
    return serialsMatch(manager.allConfig().value("Serial"), serial) ? manager.allConfig() : AllConfig();
}

QString failureDetail(const SendResult& reply, const QString& body) {
    if (reply.error)
        return *reply.error;
    if (WiFiCommands::isRefusal(reply.body))
        return "Printer returned +ERR: " + body;
    return body.isEmpty() ? "(empty response)" : body;
}

}

void WiFiSetupFlow::log(const QString& message, const LogMeta& meta) const {
    m_context.services.installer.log("[Reconnect] " + message, std::nullopt, meta);
}

QCoro::Task<Outcome> WiFiSetupFlow::runWifiPreflight(QString actionLabel) const {
    PrinterManager& manager = m_context.services.printerManager;
    log(compose("Pre-flight ({}) — start", actionLabel));
    if (!co_await manager.findUSBPrinter(m_context.serial())) {
        log("Pre-flight FAIL: USB device not on bus");
        co_return Outcome::failure(compose("USB cable disconnected.\n\nThe printer is no longer visible on this {}'s "
                                           "USB bus. Reconnect the USB cable and try {} again.",
                                           SystemWords::here().computer, actionLabel));
    }

    log("Pre-flight: querying enveloped ALLCONFIG to verify Wi-Fi capability (3s timeout)…");
    const std::optional<AllConfig> report = co_await manager.parseAllConfigEnveloped(3s, m_context.serial());
    const QString wifi = report.value_or(earlierReport(manager, m_context.serial())).value("WiFiActive").toUpper();
    log(compose("Pre-flight: enveloped ALLCONFIG ok:{} → WiFi:{}", report.has_value(),
                wifi.isEmpty() ? "(missing)" : wifi));
    if (wifi != "YES") {
        co_return Outcome::failure(
            compose("The Wi-Fi feature is not detected, please power-cycle the printer and try \"{}\" again, or check "
                    "whether this printer model includes a Wi-Fi module.",
                    actionLabel));
    }
    log("Pre-flight PASS — Wi-Fi feature available, USB connected.");
    co_return Outcome::success();
}

QCoro::Task<std::optional<WiFiSetupFlow::ComputerNetwork>> WiFiSetupFlow::readComputerNetwork() const {
    const Platform platform = m_context.services.platform;
    const std::optional<QString> ssid = co_await onWorker([&] { return platform.wifi.getCurrentSSID(); });
    log(compose("{} current SSID: {}", SystemWords::here().computerTitle,
                ssid.value_or("(nil — not connected or interface not found)")));
    if (!ssid)
        co_return std::nullopt;

    const SystemWords& words = SystemWords::here();
    log(compose("{} version: {} — {} password retrieval {}", words.system, platform.hardware.osMajorVersion(),
                words.passwordStore, platform.wifi.canReadPasswords() ? "available" : words.passwordBlocked));
    const std::optional<QString> password = co_await onWorker([&] { return platform.wifi.getWiFiPassword(*ssid); });
    log(password ? compose("Password retrieved from {} for '{}' — length: {} chars", words.passwordStore, *ssid,
                           password->size())
                 : compose("⚠️ Password NOT retrieved for '{}' — showing {} notice", *ssid, words.passwordNotice));
    co_return ComputerNetwork{*ssid, password};
}

QCoro::Task<Outcome> WiFiSetupFlow::performWiFiReconnect(WiFiCredentials credentials) {
    if (!credentials.isSafeToSend()) {
        log("❌ The network name or its password has a control character — nothing sent.");
        co_return Outcome::failure("The network name or password contains a control character, such as a line break "
                                   "or a tab, so the Wi-Fi settings were not sent.\n\nType both again and retry.");
    }
    log("── performWiFiReconnect ──────────────────────────");
    log(compose("SSID: '{}'  password length: {} chars", credentials.ssid, credentials.password.size()));

    co_await freeUSB();
    if (const Outcome reset = co_await resetModule(); !reset.ok)
        co_return reset;
    if (const Outcome sent = co_await sendCredentials(credentials); !sent.ok)
        co_return sent;

    const std::optional<PrinterNetSnapshot> snapshot = co_await pollForAddress(credentials.ssid);
    if (!snapshot) {
        log("❌ No valid IP after 8 attempts — queues restored.");
        co_return Outcome::failure(
            compose("Printer did not return a valid IP after connecting to \"{}\".\n\nCheck that the SSID and password "
                    "are correct, and that the printer is within WiFi range.\n\n{}",
                    credentials.ssid, powerCycleAdvice));
    }
    m_netSnapshot = snapshot;
    co_return co_await installQueue(snapshot->liveIP);
}

QCoro::Task<> WiFiSetupFlow::freeUSB() const {
    m_progress("Pausing print queue to access USB…");
    log("Killing USB queue backends…");
    const QStringList account = co_await USBRelease::killUSBQueues(m_context);
    for (const QString& line : account)
        log(line);
    log("Saved 0 queue(s): ");
    log("Waiting 1s for backends to settle…");
    co_await m_context.delay(1s);
}

/// Fails only when the module hangs: after any other mishap the credentials may still get through.
QCoro::Task<Outcome> WiFiSetupFlow::resetModule() const {
    m_progress("Resetting Wi-Fi module on the printer…");
    log("Phase 0 — sending WIFI RESET (envelope tag=WIFI-RESET, 20s timeout)…");
    log("  waiting for </WIFI-RESET> closing tag as the done-indicator");
    const CommandBatch batch = WiFiCommands::reset();
    const SendResult reply = co_await m_context.send(batch);

    if (PrinterEnvelope::openedButNotClosed(reply, batch.tag)) {
        log("❌ Phase 0 — printer began WIFI RESET but never finished (hung) — stopping; not sending credentials");
        m_context.markUnresponsive();
        co_return Outcome::failure(
            "The printer's Wi-Fi module didn't finish resetting, so the Wi-Fi settings were not sent.\n\nTurn the "
            "printer off, wait 10 seconds, turn it back on, then run Wi-Fi Setup again.");
    }
    log(reply.ok ? compose("✓ Phase 0 done — </WIFI-RESET> received, returnedSerial:'{}'", reply.returnedSerial)
                 : compose("⚠️ Phase 0 envelope did not complete cleanly: {} — proceeding to Phase 1",
                           reply.error.value_or("(unknown)")));
    co_return Outcome::success();
}

QCoro::Task<Outcome> WiFiSetupFlow::sendCredentials(WiFiCredentials credentials) const {
    const WiFiCredentialHelper::Gateway network =
        co_await onWorker([&] { return m_context.services.platform.wifi.getNetworkGateway(credentials.ssid); });
    log(compose("Network info — mask: '{}'  gateway: '{}'", network.mask, network.gateway));
    log("Phase 1 — envelope tag=WIFI-CONNECT, sending: " +
        WiFiCommands::connect({credentials.ssid, WiFiCommands::passwordMask}).text());
    log("  waiting for </WIFI-CONNECT> closing tag (20s timeout)");
    m_progress("Sending credentials to printer…");
    const SendResult reply = co_await m_context.send(WiFiCommands::connect(credentials));

    // A module may quote the command that it refuses, and the body goes on to the log, the alert and support.
    const QString body = QString(reply.body).replace(credentials.password, WiFiCommands::passwordMask);
    logCredentialsReply(reply, body);
    if (reply.ok && !WiFiCommands::isRefusal(reply.body))
        co_return Outcome::success();

    log("❌ Credential send failed — queues restored.");
    co_return Outcome::failure(compose("Failed to send Wi-Fi credentials.\n\nPrinter response: {}\n\n{}",
                                       failureDetail(reply, body), powerCycleAdvice));
}

void WiFiSetupFlow::logCredentialsReply(const SendResult& reply, const QString& body) const {
    log("Phase 1 result:");
    log(compose("  envelope ok    : {}", reply.ok));
    log(compose("  returned serial: '{}'", reply.returnedSerial));
    log(compose("  body           : '{}'", body));
    log(compose("  body hex       : [{}]", hexBytes(body.toUtf8())), {{"form", "hex"}});
    if (reply.error)
        log("  envelope error : " + *reply.error);

    if (WiFiCommands::isRefusal(reply.body))
        log("❌ Printer returned +ERR — credentials rejected.");
    else if (reply.body.contains("+OK", Qt::CaseInsensitive))
        log("✓ Printer accepted credentials (+OK received).");
    else
        log(compose("⚠️ Printer response did not contain +OK — unexpected: '{}'", body));
}

QCoro::Task<std::optional<PrinterNetSnapshot>> WiFiSetupFlow::pollForAddress(QString ssid) const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    log(words.joinPolls);
    m_progress(compose("Waiting for printer to connect to \"{}\"…", ssid));

    for (int attempt = 1; attempt <= WiFiCommands::addressPolls; ++attempt) {
        co_await m_context.delay(WiFiCommands::pollInterval);
        m_progress(compose("Checking printer IP (attempt {}/8)…", attempt));
        const SendResult reply = co_await m_context.send(WiFiCommands::netInfo());
        const auto info = WiFiCommands::NetInfo::parse(reply.body);
        const std::optional<QString> parsed = WiFiCommands::parseIPFromResponse("+OK=" + info.ip);
        log(words.joinAttempt(attempt, WiFiCommands::logged(reply), info.ip, info.dhcp, info.storedSettings, parsed));
        if (reply.error)
            log("    envelope error: " + *reply.error);

        if (const std::optional<QString> address = WiFiCommands::joinedAddress(parsed); reply.ok && address) {
            PrinterNetSnapshot snapshot = info.snapshot(m_context.services.runtime.clock.now());
            snapshot.liveIP = *address;
            snapshot.dhcpEnabled = info.dhcp == "1";
            log(compose("✓ Got valid IP '{}' (DHCP={}) on attempt {} — snapshot cached", *address, snapshot.dhcpEnabled,
                        attempt));
            co_return snapshot;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<Outcome> WiFiSetupFlow::installQueue(QString address) const {
    DriverInstaller& installer = m_context.services.installer;
    log(compose("Updating lookup table: WiFi IP {} → {}", m_context.serial(), address));
    co_await onWorker([&] { installer.lookupTable.updateIPAddress(m_context.serial(), "WiFi", address); });
    log("Skipping static-IP conversion — printer remains in DHCP mode.");
    log("USB queues restored.");

    log(compose("Phase 3 — installing WiFi driver for {} at {}…", m_context.printer.model, address));
    m_progress("Installing printer driver…");
    const bool isInstalled =
        co_await installer.installNetworkDriver(m_context.printer.model, address, "WiFi", m_context.serial());
    log(compose("Driver install result: {}", isInstalled ? "✓ success" : "❌ failed"));

    m_progress("Refreshing printer list…");
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);

    if (!isInstalled)
        co_return Outcome::failure(compose("Driver install failed. Printer may still be accessible at {}.", address));
    co_return Outcome::success(
        compose("Printer {} at {} with DHCP IP.\n\nTo switch to a Static IP, use the \"Static / DHCP IP Address\" tab.",
                m_context.isFirstTimeSetup() ? "connected" : "reconnected", address));
}

}
