#include "ui/network/model/WiFiStaticDHCPModel.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "platform/SystemWords.h"
#include "ui/network/model/WiFiAddressCommit.h"
#include "ui/network/model/WiFiCommands.h"

namespace corvane {

namespace {

const char* nameOf(LoadFailReason reason) {
    return reason == LoadFailReason::wifiNotReady ? "wifiNotReady" : "usb";
}

/// The opening tag shows that the cable works.
LoadFailReason decideLoadFailReason(const QString& rawResponse, const QString& tag) {
    return rawResponse.contains(PrinterEnvelope::openingTag(tag)) ? LoadFailReason::wifiNotReady : LoadFailReason::usb;
}

}

WiFiStaticDHCPModel::WiFiStaticDHCPModel(const SetupContext& context)
    : AddressTabModel(context, SetupLog::wifi(context.services), "WiFi IP Setup") {}

QCoro::Task<AddressTabModel::Reading> WiFiStaticDHCPModel::read() {
    m_log(compose("printerSerial: '{}'", m_context.serial()));
    co_await prepareToRead("Reading WiFi IP settings from printer…");

    m_log(SystemWords::here().wifi.settingsQuery);
    const CommandBatch batch = WiFiCommands::netInfo();
    const PrinterEnvelope::SendResult reply = co_await m_context.send(batch);
    m_log(SystemWords::here().wifi.settingsAnswer(WiFiCommands::logged(reply)));
    if (reply.error)
        m_log(SystemWords::here().wifi.exchangeError(*reply.error));
    m_log.noteQueuesUntouched();

    const bool isForeign = m_context.isFromAnotherPrinter(reply);
    const auto info = WiFiCommands::NetInfo::parse(isForeign ? QString() : reply.body);
    m_log(SystemWords::here().wifi.settingsRead(info.tokenCount, info.ip, info.dhcp, info.storedSettings));
    const PrinterNetSnapshot settings = info.snapshot(m_context.services.runtime.clock.now());
    m_log(SystemWords::here().wifi.settingsTaken(settings.liveIP, info.dhcpDigits(), settings.dhcpEnabled,
                                                 settings.storedStaticIP, settings.storedGateway, settings.storedMask));

    const bool hasFailed = !reply.ok && info.tokenCount == 0;
    m_netSnapshot = settings;
    m_loadFailReason = isForeign ? LoadFailReason::usb : decideLoadFailReason(reply.raw, batch.tag);
    m_log(SystemWords::here().wifi.settingsKept(settings.dhcpEnabled, hasFailed, nameOf(m_loadFailReason)));
    co_return Reading{{settings.dhcpEnabled, settings.storedStaticIP, settings.storedMask, settings.storedGateway},
                      hasFailed ? std::optional(m_loadFailReason) : std::nullopt};
}

QCoro::Task<> WiFiStaticDHCPModel::update(std::optional<StaticAddress> address) {
    const auto self = keepAlive();
    StaticIPValidation verdict;
    if (address)
        verdict = co_await check(*address);

    switch (verdict.kind) {
    case StaticIPValidation::Kind::ok: co_await sendUpdateConfirmed(address); break;
    case StaticIPValidation::Kind::warning:
        m_log("Static-IP validation WARNING: " + verdict.messages.join(" | "));
        staticConfirm.show({"Static IP doesn't match this network",
                            verdict.messages.join("\n\n"),
                            {AlertButton::cancel(),
                             {"Save Anyway", AlertButton::Role::normal, [=, this] { sendUpdateConfirmed(address); }}}});
        break;
    case StaticIPValidation::Kind::hardError:
        m_log("Static-IP validation HARD ERROR: " + verdict.messages.join(" | "));
        finishWithResult(Outcome::failure(verdict.messages.join("\n\n")));
        break;
    }
}

QCoro::Task<StaticIPValidation> WiFiStaticDHCPModel::check(StaticAddress address) {
    change(m_isChecking, true);
    const WiFiCredentialHelper& wifi = m_context.services.platform.wifi;
    const WiFiCredentialHelper::Gateway own =
        co_await onWorker([&] { return wifi.getNetworkGateway(wifi.getCurrentSSID().value_or(QString())); });
    change(m_isChecking, false);
    co_return validateStaticIPCommit({.ip = address.ip.toString(),
                                      .mask = address.mask.toString(),
                                      .gateway = address.gateway.toString(),
                                      .snapshot = m_netSnapshot,
                                      .macSideMask = own.mask,
                                      .macSideGateway = own.gateway,
                                      .macIPs = m_context.services.platform.network.localAddresses(),
                                      .computer = SystemWords::here().computer});
}

QCoro::Task<> WiFiStaticDHCPModel::sendUpdateConfirmed(std::optional<StaticAddress> address) {
    const auto self = keepAlive();
    // Support may have applied other settings while the question about these was still open.
    staticConfirm.withdraw();
    m_sendingMessage = "Releasing USB lock…";
    beginSending();
    const WiFiAddressCommit commit(m_context, address,
                                   // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                                   [this](const QString& message) { change(m_sendingMessage, message); });
    finishWithResult(co_await commit.run());
}

void WiFiStaticDHCPModel::noteIgnoredApply(const QString& reason) const {
    logRefusal(compose("Remote apply-ip {} — ignored.", reason));
}

void WiFiStaticDHCPModel::publish() const {
    StaticDHCPUIState state = mirroredForm();
    state.loadingMessage = loadingMessage();
    state.loadFailReason = nameOf(m_loadFailReason);
    state.sendingMessage = m_sendingMessage;
    m_context.services.mirrors.openStaticDHCPUIState.set(state);
}

}
