#include "ui/network/model/EthernetSetupModel.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"
#include "ui/network/model/EthernetCommands.h"
#include "ui/network/model/USBRelease.h"

namespace corvane {

namespace {

Outcome resultOf(const Outcome& sent, const std::optional<StaticAddress>& address) {
    if (!sent.ok) {
        return Outcome::failure("Failed to update Ethernet settings: " +
                                (sent.text.isEmpty() ? "No response from printer." : sent.text));
    }
    return Outcome::success(compose("Ethernet configured to {}. On some networks you may need to power-cycle the "
                                    "printer for the change to take effect.",
                                    address ? "Static IP " + address->ip.toString() : "DHCP"));
}

}

EthernetSetupModel::EthernetSetupModel(const SetupContext& context)
    : AddressTabModel(context, SetupLog::ethernet(context.services), "Ethernet Setup") {}

QCoro::Task<AddressTabModel::Reading> EthernetSetupModel::read() {
    m_log(compose("printerSerial: '{}'  printerIP: '{}'", m_context.serial(),
                  initialPrinterIP().isEmpty() ? "(nil)" : initialPrinterIP()));
    co_await prepareToRead("Reading Ethernet settings from printer…");

    const EthernetLogWords& words = SystemWords::here().ethernet;
    m_log(words.reading);
    const PrinterEnvelope::SendResult reply = co_await m_context.send(EthernetCommands::readSettings());
    if (reply.error)
        m_log(words.readError(*reply.error));
    const QString text = reply.ok ? reply.body : reply.raw;
    m_log(words.readAnswer(reply.ok, text));
    m_log.noteQueuesUntouched();

    const auto report = EthernetCommands::Report::parse(m_context.isFromAnotherPrinter(reply) ? QString() : text);
    m_log(compose("Parsed {} values — configIP:'{}' gw:'{}' mask:'{}' netName:'{}' lastIP:'{}' mac:'{}'",
                  report.valueCount, report.configIP, report.gateway, report.mask, report.netName, report.lastIP,
                  report.mac));
    if (!report.netName.isEmpty())
        m_hostName = report.netName;
    m_log(compose("Done — isDHCP:{} loadFailed:{}", report.form().isDHCP, report.isEmpty()));
    co_return Reading{report.form(), report.isEmpty() ? std::optional(LoadFailReason::usb) : std::nullopt};
}

QCoro::Task<> EthernetSetupModel::update(std::optional<StaticAddress> address) {
    const auto self = keepAlive();
    beginSending();
    const QString command = EthernetCommands::setAddress(address);
    m_log.heading("sendUpdate");
    m_log(compose("command: '{}'", command.trimmed()));
    co_await USBRelease::releaseUSBBackend(m_context, m_log);

    m_log("Sending NET command over USB…");
    const Outcome sent = co_await m_context.services.printerManager.sendCommandOnlyTo({m_context.serial()}, command);
    m_log(SystemWords::here().ethernet.sent(sent.ok, sent.text));
    m_log.noteQueuesUntouched();
    finishWithResult(resultOf(sent, address));
}

void EthernetSetupModel::publish() const {
    m_context.services.mirrors.openStaticDHCPUIState.set(mirroredForm());
}

}
