/// The Static / DHCP tab of a printer's Ethernet port. It changes the printer only: discovery finds the printer at its
/// new address and moves the queue.
#pragma once

#include "ui/network/model/AddressTabModel.h"

namespace corvane {

class EthernetSetupModel final : public AddressTabModel {
public:
    explicit EthernetSetupModel(const SetupContext& context);

    /// The printer's name on the network; empty until it has reported one.
    [[nodiscard]] const QString& hostName() const { return m_hostName; }
    /// As it was known when the sheet opened; may be empty.
    [[nodiscard]] const QString& initialPrinterIP() const { return m_context.printer.ipAddress; }

private:
    QCoro::Task<Reading> read() override;
    QCoro::Task<> update(std::optional<StaticAddress> address) override;
    void publish() const override;

    QString m_hostName;
};

}
