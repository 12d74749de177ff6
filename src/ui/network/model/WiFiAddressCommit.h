/// Gives a printer's Wi-Fi module new address settings, waits for the address that it then uses, and points the
/// registry and the printer's queue there. Main thread only; whoever awaits it keeps it alive.
#pragma once

#include "core/Outcome.h"
#include "ui/network/model/AddressForm.h"
#include "ui/network/model/SetupContext.h"
#include "ui/network/model/SetupLog.h"

namespace corvane {

class WiFiAddressCommit {
public:
    /// DHCP, without an address.
    WiFiAddressCommit(const SetupContext& context, const std::optional<StaticAddress>& wanted, ProgressHandler progress)
        : m_context(context),
          m_wanted(wanted),
          m_log(SetupLog::wifi(context.services)),
          m_progress(std::move(progress)) {}

    QCoro::Task<Outcome> run() const;

private:
    QCoro::Task<Outcome> sendSettings() const;
    QCoro::Task<std::optional<QString>> pollForAddress() const;
    /// Whether the queue now points at the address; the registry does in any case.
    QCoro::Task<bool> moveQueue(QString address) const;

    [[nodiscard]] QString staticIP() const { return m_wanted->ip.toString(); }
    [[nodiscard]] const char* mode() const { return m_wanted ? "Static" : "DHCP"; }
    [[nodiscard]] QString summary(const std::optional<QString>& confirmed) const;

    const SetupContext m_context;
    const std::optional<StaticAddress> m_wanted;
    const SetupLog m_log;
    const ProgressHandler m_progress;
};

}
