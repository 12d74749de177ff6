/// Sends a printer the bytes that support asks for, once the user has allowed it, and logs the reply without its
/// secrets. Main thread only.
#pragma once

#include "core/PrinterRecords.h"
#include "support/SupportServices.h"

#include <QCoroTask>
#include <QJsonObject>

namespace corvane {

class RemoteConsent;

class RemotePrinterCommandHandler {
public:
    struct Command {
        QString requestId;
        QString format;
        QByteArray bytes;
    };

    RemotePrinterCommandHandler(SupportServices services, RemoteConsent& consent)
        : m_services(services), m_consent(consent) {}

    /// Need not be awaited. Without a `target`, the payload says which printer is meant.
    QCoro::Task<> handle(QJsonObject payload, std::optional<InstalledPrinter> target = {}) const;

    /// Asks the user, unless auto-approve is on.
    QCoro::Task<bool> isAllowed(Command command, InstalledPrinter target) const;

private:
    [[nodiscard]] std::optional<InstalledPrinter> choosePrinter(const QString& requestId, const QString& serial) const;
    QCoro::Task<> runSend(InstalledPrinter target, Command command) const;

    const SupportServices m_services;
    RemoteConsent& m_consent;
};

}
