/// Chooses the road by which a settings window's commands and data reach its printer: the relay of the computer that
/// shares it, Bluetooth, or else USB or TCP. Main thread only. Several sends may be under way at once.
#pragma once

#include "share/ShareRelayClient.h"
#include "share/ShareSeenStore.h"
#include "ui/settings/model/MoreSettingsModel.h"

namespace corvane {

class CommandRouting : public std::enable_shared_from_this<CommandRouting> {
public:
    explicit CommandRouting(std::shared_ptr<MoreSettingsModel> window);

    /// Whether the printer's queue prints through another computer's engine.
    [[nodiscard]] bool isSharedIPP() const;
    /// Nothing for such a queue, too, when it does not say how the printer is attached there.
    [[nodiscard]] std::optional<ShareRelayClient::Target> shareTarget() const;
    /// As the sharing computer announced it when the window opened.
    [[nodiscard]] bool shareAllows(const QString& action) const;

    // These end in the window's result alert, which shows `message` on success.

    QCoro::Task<> sendPrinterCommand(QString command, QString message);
    QCoro::Task<> sendRawCommand(QByteArray data, QString message);
    QCoro::Task<> relayToShare(ShareRelayClient::Target target, ShareRelayClient::Action action, QString message);

    // These two are for a printer that this computer reaches by itself.

    /// The printer's reply, or a sentence in its place.
    QCoro::Task<QString> sendPrinterCommandWithResult(QString command);
    /// Byte for byte.
    QCoro::Task<Outcome> sendData(QByteArray data);

private:
    void report(const Outcome& outcome, const QString& message);

    const std::shared_ptr<MoreSettingsModel> m_window;
    const PrinterTarget& m_target;
    const SharesSeen m_shareSeenCache;
};

}
