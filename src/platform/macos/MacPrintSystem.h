/// CUPS as macOS lays it out.
#pragma once

#include "platform/PosixPrintSystem.h"

namespace corvane {

class MacPrintSystem final : public PosixPrintSystem {
public:
    MacPrintSystem(ProcessRunner& tools, const QString& home, QString queuePPDFolder = "/etc/cups/ppd");

    PrintFolders folders() const override;
    QString bluetoothURI(const QString& mac) const override { return "bluetooth://" + mac.toLower(); }
    QueuePPD queuePPD(const QString& queue) const override;
    QJsonArray lastUsedPrinters() const override;
    void setLastUsedPrinters(const QJsonArray& entries) override;

private:
    const QString m_preferences;
    const QString m_queuePPDFolder;
};

}
