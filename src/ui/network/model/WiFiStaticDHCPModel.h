/// The Static / DHCP tab of a printer's Wi-Fi module. A static address is checked before it is written, because a
/// wrong one puts the printer out of reach.
#pragma once

#include "core/IPValidator.h"
#include "ui/network/model/AddressTabModel.h"

namespace corvane {

class WiFiStaticDHCPModel final : public AddressTabModel {
public:
    explicit WiFiStaticDHCPModel(const SetupContext& context);

    /// Asks whether to write an address that looks wrong. It is the user's to answer, so support does not see it.
    AlertModel staticConfirm;

    [[nodiscard]] const QString& sendingMessage() const { return m_sendingMessage; }

private:
    QCoro::Task<Reading> read() override;
    QCoro::Task<> update(std::optional<StaticAddress> address) override;
    [[nodiscard]] bool isBusy() const override { return m_isChecking || AddressTabModel::isBusy(); }
    void noteIgnoredApply(const QString& reason) const override;
    void publish() const override;

    QCoro::Task<StaticIPValidation> check(StaticAddress address);
    QCoro::Task<> sendUpdateConfirmed(std::optional<StaticAddress> address);

    std::optional<PrinterNetSnapshot> m_netSnapshot;
    LoadFailReason m_loadFailReason = LoadFailReason::usb; // Worked out for every reading, failed or not.
    bool m_isChecking = false;
    QString m_sendingMessage = "Sending update to printer…";
};

}
