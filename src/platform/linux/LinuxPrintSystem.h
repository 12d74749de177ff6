/// CUPS as Debian lays it out.
#pragma once

#include "platform/PosixPrintSystem.h"

namespace corvane {

class LinuxPrintSystem final : public PosixPrintSystem {
public:
    explicit LinuxPrintSystem(ProcessRunner& tools);

    PrintFolders folders() const override;
    QString bluetoothURI(const QString& mac) const override;

    /// Only root may read the files, but the scheduler serves them to every user.
    QueuePPD queuePPD(const QString& queue) const override;

    // The print dialogs here share no list of last-used printers.
    QJsonArray lastUsedPrinters() const override { return {}; }
    void setLastUsedPrinters(const QJsonArray&) override {}
};

}
