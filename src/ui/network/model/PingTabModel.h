/// The Ping tab: runs the system's ping tool and keeps a transcript of what it prints.
#pragma once

#include "ui/network/model/SheetTabModel.h"

#include <stop_token>

namespace corvane {

class PingTabModel final : public SheetTabModel {
public:
    /// The address starts as the printer's last known one.
    explicit PingTabModel(SetupContext context);

    void disappear() override;

    [[nodiscard]] static bool looksLikeValidIP(const QString& text);

    [[nodiscard]] const QString& pingIP() const { return m_pingIP; }
    void setPingIP(const QString& text) { change(m_pingIP, text); }

    [[nodiscard]] const QString& pingOutput() const { return m_pingOutput; }
    [[nodiscard]] bool isPinging() const { return m_isPinging; }

    /// Does nothing while a run is in progress, or when the address is none.
    QCoro::Task<> startPing();
    void stopPing();
    /// Does nothing while a run is in progress.
    void clear();

    /// True for a moment after `noteCopied`.
    [[nodiscard]] bool copiedFlash() const { return m_copiedFlash; }
    void noteCopied();

private:
    void perform(const RemoteStep& step) override;
    void publish() const override;

    [[nodiscard]] QString lastKnownIPForPrinter() const;
    [[nodiscard]] ProcessResult runTool(IPv4Address address, const std::stop_source& run);
    void appendOutput(const QString& text);
    void removePlaceholder();

    QString m_pingIP;
    QString m_pingOutput;
    bool m_isPinging = false;
    bool m_copiedFlash = false;

    std::stop_source m_run; // Also tells the latest run from a stopped one whose output is still on its way.
};

}
