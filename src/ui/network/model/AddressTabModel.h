/// What the Static / DHCP tabs of Wi-Fi and Ethernet share: a form that is filled from the printer whenever the tab
/// comes on screen, written back by "Update", and answered with an alert.
#pragma once

#include "core/Outcome.h"
#include "support/MirroredStates.h"
#include "ui/network/model/AddressForm.h"
#include "ui/network/model/SetupLog.h"
#include "ui/network/model/SheetTabModel.h"
#include "ui/widgets/model/AlertModel.h"

namespace corvane {

enum class LoadFailReason {
    usb,          // This printer did not answer.
    wifiNotReady, // It did, but its Wi-Fi module had nothing to report.
};

class AddressTabModel : public SheetTabModel {
public:
    AlertModel alert;

    void appear() override;

    [[nodiscard]] const AddressForm& form() const { return m_form; }
    void setDHCP(bool isDHCP) { change(m_form.isDHCP, isDHCP); }
    /// Drops what cannot be part of an address.
    void setField(const AddressField& field, const QString& text);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const QString& loadingMessage() const { return m_loadingMessage; }
    [[nodiscard]] std::optional<LoadFailReason> loadFailure() const { return m_loadFailure; }
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] bool updateEnabled() const { return !isBusy() && m_form.isComplete(); }

    QCoro::Task<> loadCurrentSettings();
    /// Does nothing unless `updateEnabled`.
    void sendUpdate();

protected:
    /// The printer's settings, or why there are none.
    struct Reading {
        AddressForm form;
        std::optional<LoadFailReason> failure;
    };

    AddressTabModel(SetupContext context, SetupLog log, QString alertTitle);

    virtual QCoro::Task<Reading> read() = 0;
    /// DHCP, without an address.
    virtual QCoro::Task<> update(std::optional<StaticAddress> address) = 0;
    [[nodiscard]] virtual bool isBusy() const { return m_isLoading || m_isSending; }

    /// Why a remote "apply-ip" was passed over.
    virtual void noteIgnoredApply(const QString& /*reason*/) const {}

    /// Frees the printer's USB interface, and then shows `message`.
    QCoro::Task<> prepareToRead(QString message);
    void beginSending() { change(m_isSending, true); }
    /// After a success, closing the alert closes the sheet.
    void finishWithResult(const Outcome& result);

    /// The part of the mirrored record that both tabs fill.
    [[nodiscard]] StaticDHCPUIState mirroredForm() const;

    const SetupLog m_log;

private:
    void perform(const RemoteStep& step) override;
    void applyRemotely(const RemoteStep& step);
    void enter(const AddressForm& form);

    const QString m_alertTitle;
    AddressForm m_form;
    bool m_isLoading = true;
    QString m_loadingMessage;
    std::optional<LoadFailReason> m_loadFailure;
    bool m_isSending = false;
};

}
