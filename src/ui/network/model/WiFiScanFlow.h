/// Lets a printer on USB list the Wi-Fi networks that it sees. Main thread only; whoever awaits it keeps it alive.
#pragma once

#include "ui/network/model/SetupContext.h"

namespace corvane {

class WiFiScanFlow {
public:
    /// `onLine` gets the scan's log, step by step.
    WiFiScanFlow(SetupContext context, ProgressHandler onLine)
        : m_context(std::move(context)), m_log(std::move(onLine)) {}

    /// The distinct names; none when the scan failed.
    QCoro::Task<QStringList> run() const;

private:
    QCoro::Task<> freeUSB() const;
    QCoro::Task<> describePrintSystem() const;
    QCoro::Task<QString> resetAndScan() const;
    [[nodiscard]] QString bodyOf(const QString& reply) const;
    void logAll(const QStringList& lines, const QString& indent = {}) const;

    const SetupContext m_context;
    const ProgressHandler m_log;
};

}
