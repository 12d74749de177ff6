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

}

void WiFiSetupFlow::log(const QString& message, const LogMeta& meta) const {
    m_context.services.installer.log("[Reconnect] " + message, std::nullopt, meta);
}

QCoro::Task<Outcome> WiFiSetupFlow::runWifiPreflight(QString actionLabel) const {
    PrinterManager& manager = m_context.services.printerManager;
    const WiFiLogWords& words = SystemWords::here().wifi;
    log(words.preflightStart(actionLabel));
    if (!co_await manager.findUSBPrinter(m_context.serial())) {
        log(words.preflightNoUSB);
        co_return Outcome::failure(compose("USB cable disconnected.\n\nThe printer is no longer visible on this {}'s "
                                           "USB bus. Reconnect the USB cable and try {} again.",
                                           SystemWords::here().computer, actionLabel));
    }

    log(words.preflightQuery);
    const std::optional<AllConfig> report = co_await manager.parseAllConfigEnveloped(3s, m_context.serial());
    const QString wifi = report.value_or(earlierReport(manager, m_context.serial())).value("WiFiActive").toUpper();
    log(words.preflightAnswer(report.has_value(), wifi));
    if (wifi != "YES") {
        co_return Outcome::failure(
            compose("The Wi-Fi feature is not detected, please power-cycle the printer and try \"{}\" again, or check "
                    "whether this printer model includes a Wi-Fi module.",
                    actionLabel));
    }
    log(words.preflightPassed);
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
    log(SystemWords::here().wifi.joinHeading);
    log(compose("SSID: '{}'  password length: {} chars", credentials.ssid, credentials.password.size()));

    co_await freeUSB();
    if (const Outcome reset = co_await resetModule(); !reset.ok)
        co_return reset;
    if (const Outcome sent = co_await sendCredentials(credentials); !sent.ok)
        co_return sent;

    const std::optional<PrinterNetSnapshot> snapshot = co_await pollForAddress(credentials.ssid);
    if (!snapshot) {
        log(SystemWords::here().wifi.notJoined);
        co_return Outcome::failure(
            compose("Printer did not return a valid IP after connecting to \"{}\".\n\nCheck that the SSID and password "
                    "are correct, and that the printer is within WiFi range.\n\n{}",
                    credentials.ssid, powerCycleAdvice));
    }
    m_netSnapshot = snapshot;
    co_return co_await installQueue(snapshot->liveIP);
}

QCoro::Task<> WiFiSetupFlow::freeUSB() const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_progress("Pausing print queue to access USB…");
    log(words.freeingUSB);
    const QStringList account = co_await USBRelease::killUSBQueues(m_context);
    for (const QString& line : account)
        log(line);
    log(words.nothingPaused);
    log(words.freedWait);
    co_await m_context.delay(1s);
}

/// Fails only when the module hangs: after any other mishap the credentials may still get through.
QCoro::Task<Outcome> WiFiSetupFlow::resetModule() const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    m_progress("Resetting Wi-Fi module on the printer…");
    log(words.resetting);
    log(words.resetDoneSign);
    const CommandBatch batch = WiFiCommands::reset();
    const SendResult reply = co_await m_context.send(batch);

    if (PrinterEnvelope::openedButNotClosed(reply, batch.tag)) {
        log(words.resetHung);
        m_context.markUnresponsive();
        co_return Outcome::failure(
            "The printer's Wi-Fi module didn't finish resetting, so the Wi-Fi settings were not sent.\n\nTurn the "
            "printer off, wait 10 seconds, turn it back on, then run Wi-Fi Setup again.");
    }
    log(reply.ok ? words.resetDone(reply.returnedSerial) : words.resetUnconfirmed(reply.error.value_or("(unknown)")));
    co_return Outcome::success();
}

QCoro::Task<Outcome> WiFiSetupFlow::sendCredentials(WiFiCredentials credentials) const {
    const WiFiCredentialHelper::Gateway network =
        co_await onWorker([&] { return m_context.services.platform.wifi.getNetworkGateway(credentials.ssid); });
    log(compose("Network info — mask: '{}'  gateway: '{}'", network.mask, network.gateway));
    const WiFiLogWords& words = SystemWords::here().wifi;
    log(words.sendingCredentials(WiFiCommands::connect({credentials.ssid, WiFiCommands::passwordMask}).text()));
    log(words.credentialsWait);
    m_progress("Sending credentials to printer…");
    const SendResult reply = co_await m_context.send(WiFiCommands::connect(credentials));

    // A module may quote the command that it refuses, and the body goes on to the log, the alert and support.
    const QString body = QString(reply.body).replace(credentials.password, WiFiCommands::passwordMask);
    logCredentialsReply(reply, body);
    if (reply.ok && !WiFiCommands::isRefusal(reply.body))
        co_return Outcome::success();

    log(words.credentialsFailed);
    co_return Outcome::failure(
        words.credentialsAlert(reply.error, body, WiFiCommands::isRefusal(reply.body), powerCycleAdvice));
}

void WiFiSetupFlow::logCredentialsReply(const SendResult& reply, const QString& body) const {
    const WiFiLogWords& words = SystemWords::here().wifi;
    log(words.answerHeading);
    log(words.answerWhole(reply.ok));
    log(compose("  returned serial: '{}'", reply.returnedSerial));
    log(words.answerBody(body));
    log(compose("  body hex       : [{}]", hexBytes(body.toUtf8())), {{"form", "hex"}});
    if (reply.error)
        log(words.answerError(*reply.error));

    if (WiFiCommands::isRefusal(reply.body))
        log(words.credentialsRefused);
    else if (reply.body.contains("+OK", Qt::CaseInsensitive))
        log(words.credentialsTaken);
    else
        log(words.credentialsUnclear(body));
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
            log(words.pollError(*reply.error));

        if (const std::optional<QString> address = WiFiCommands::joinedAddress(parsed); reply.ok && address) {
            PrinterNetSnapshot snapshot = info.snapshot(m_context.services.runtime.clock.now());
            snapshot.liveIP = *address;
            snapshot.dhcpEnabled = info.dhcp == "1";
            log(words.joined(*address, snapshot.dhcpEnabled, attempt));
            co_return snapshot;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<Outcome> WiFiSetupFlow::installQueue(QString address) const {
    DriverInstaller& installer = m_context.services.installer;
    const WiFiLogWords& words = SystemWords::here().wifi;
    log(words.recording(m_context.serial(), address));
    co_await onWorker([&] { installer.lookupTable.updateIPAddress(m_context.serial(), "WiFi", address); });
    log(words.keptOnDHCP);
    log(words.usbFreeAgain);

    log(words.makingQueue(m_context.printer.model, address));
    m_progress("Installing printer driver…");
    const bool isInstalled =
        co_await installer.installNetworkDriver(m_context.printer.model, address, "WiFi", m_context.serial());
    log(words.queueMade(isInstalled));

    m_progress("Refreshing printer list…");
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);

    if (!isInstalled)
        co_return Outcome::failure(compose("Driver install failed. Printer may still be accessible at {}.", address));
    co_return Outcome::success(
        compose("Printer {} at {} with DHCP IP.\n\nTo switch to a Static IP, use the \"Static / DHCP IP Address\" tab.",
                m_context.isFirstTimeSetup() ? "connected" : "reconnected", address));
}

}
