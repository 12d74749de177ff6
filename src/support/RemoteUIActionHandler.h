/// Takes a "ui_action" frame apart, asks the user's permission where the action needs it, and routes it. Main thread
/// only.
#pragma once

#include "support/RemoteActions.h"
#include "support/RemotePrinterCommandHandler.h"

namespace corvane {

class RemoteUIActionHandler {
public:
    RemoteUIActionHandler(SupportServices services, RemoteConsent& consent)
        : m_services(services), m_consent(consent), m_commands(services, consent) {}

    /// Need not be awaited.
    QCoro::Task<> handle(QJsonObject payload) const;

private:
    [[nodiscard]] std::optional<InstalledPrinter> resolveTarget(const RemoteRequest& request) const;
    QCoro::Task<> runWithConsent(RemoteRequest request) const;
    QCoro::Task<bool> isApproved(RemoteRequest request) const;
    void dispatch(const RemoteRequest& request) const;
    void runCommandSend(const RemoteRequest& request) const;
    QCoro::Task<> commitRawPrint(RemoteRequest request) const;

    const SupportServices m_services;
    RemoteConsent& m_consent;
    const RemotePrinterCommandHandler m_commands;
};

}
