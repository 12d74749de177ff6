#include "ui/network/model/AddressTabModel.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "support/RemoteBus.h"
#include "ui/network/model/USBRelease.h"

namespace corvane {

namespace {

AddressForm withFieldsOf(const RemoteStep& step, AddressForm form) {
    for (const AddressField& field : addressFields)
        form.*field.text = Json::as<QString>(step.parameters[field.remoteKey]).value_or(form.*field.text);
    return form;
}

}

AddressTabModel::AddressTabModel(SetupContext context, SetupLog log, QString alertTitle)
    : SheetTabModel(std::move(context)), m_log(log), m_alertTitle(std::move(alertTitle)) {
    connect(&alert, &AlertModel::changed, this, &ViewModel::changed);
}

void AddressTabModel::appear() {
    loadCurrentSettings();
    SheetTabModel::appear();
}

void AddressTabModel::setField(const AddressField& field, const QString& text) {
    m_form.*field.text = keepNumeric(text, u".");
    emit changed(); // Also when the text is the same again: the field still shows what was dropped.
}

QCoro::Task<> AddressTabModel::loadCurrentSettings() {
    const auto self = keepAlive();
    m_isLoading = true;
    m_loadingMessage = "Releasing USB lock…";
    m_loadFailure.reset();
    emit changed();

    m_log.heading("loadCurrentSettings");
    const Reading reading = co_await read();
    m_form = reading.form;
    m_loadFailure = reading.failure;
    change(m_isLoading, false);
}

QCoro::Task<> AddressTabModel::prepareToRead(QString message) {
    co_await USBRelease::releaseUSBBackend(m_context, m_log);
    change(m_loadingMessage, message);
}

void AddressTabModel::sendUpdate() {
    if (updateEnabled())
        update(m_form.isDHCP ? std::nullopt : m_form.staticAddress());
}

void AddressTabModel::finishWithResult(const Outcome& result) {
    m_isSending = false;
    const auto acknowledge = [this, dismissesSheet = result.ok] {
        if (dismissesSheet)
            dismiss();
    };
    alert.show({m_alertTitle, result.text, {{"OK", AlertButton::Role::preferred, acknowledge}}});
}

StaticDHCPUIState AddressTabModel::mirroredForm() const {
    return {.isDHCP = m_form.isDHCP,
            .staticIP = m_form.staticIP,
            .subnetMask = m_form.subnetMask,
            .gateway = m_form.gateway,
            .isLoading = m_isLoading,
            .loadFailed = m_loadFailure.has_value(),
            .isSending = m_isSending,
            .alertOpen = alert.isOpen(),
            .alertMessage = alert.alert().message};
}

void AddressTabModel::perform(const RemoteStep& step) {
    if (step.action == "dhcp-alert-dismiss")
        alert.dismiss();
    else if (step.action == "apply-ip")
        applyRemotely(step);
    else if (step.action == "set-ip-mode" && !isBusy())
        setDHCP(Json::as<bool>(step.parameters["dhcp"]).value_or(m_form.isDHCP));
    else if (step.action == "set-static-fields" && !isBusy())
        enter(withFieldsOf(step, m_form));
}

void AddressTabModel::applyRemotely(const RemoteStep& step) {
    if (isBusy() || m_loadFailure) {
        noteIgnoredApply(compose("arrived while tab not ready (isLoading={} isSending={} loadFailed={})", m_isLoading,
                                 m_isSending, m_loadFailure.has_value()));
        return;
    }

    const bool isDHCP = Json::as<bool>(step.parameters["dhcp"]).value_or(true);
    AddressForm wanted = isDHCP ? m_form : withFieldsOf(step, m_form);
    wanted.isDHCP = isDHCP;
    enter(wanted);

    // Judged as support sent it: dropping a stray character might leave an address that nobody meant.
    if (wanted.isComplete()) {
        sendUpdate();
    } else {
        noteIgnoredApply(compose("(static) has invalid field(s): ip='{}' mask='{}' gw='{}'", wanted.staticIP,
                                 wanted.subnetMask, wanted.gateway));
    }
}

/// As if typed, while the address rows are on screen.
void AddressTabModel::enter(const AddressForm& form) {
    change(m_form, form.isDHCP ? form : form.filtered());
}

}
