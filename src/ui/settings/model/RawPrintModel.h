/// The raw print sheet: files go to the printer as they are, and text as typed, with a line end after its last line
/// when it has none. One send runs at a time, and goes on to its end when the sheet is closed.
#pragma once

#include "ui/settings/model/CommandRouting.h"

#include <QUrl>

namespace corvane {

class RawPrintModel : public ViewModel {
public:
    RawPrintModel(Runtime runtime, std::shared_ptr<CommandRouting> routing)
        : m_runtime(runtime), m_routing(std::move(routing)) {}

    [[nodiscard]] bool isShown() const { return m_isShown; }
    void setShown(bool isShown) { change(m_isShown, isShown); }
    /// With no text and no status, except that of a send that is still running.
    void openAfresh();

    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text) { change(m_text, text); }

    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    [[nodiscard]] bool canSendText() const { return !m_text.isEmpty() && !m_isBusy; }
    [[nodiscard]] const QString& status() const { return m_status; }
    [[nodiscard]] bool statusIsFailure() const { return m_status.contains("fail", Qt::CaseInsensitive); }

    /// The maker's page about its command-line tool; empty while no web site is configured.
    [[nodiscard]] QUrl helpPage() const;

    QCoro::Task<> sendRawPrintText();
    /// In order, one send each. A file that fails does not hold up the others.
    QCoro::Task<> sendRawPrintFiles(QStringList paths);
    /// Sends those that are files.
    void dropFiles(const QList<QUrl>& urls);

private:
    using Relay = std::optional<ShareRelayClient::Target>;

    // Only what goes through a relay can end under way.
    QCoro::Task<ShareRelayClient::Answer> send(Relay relay, QByteArray data);
    QCoro::Task<ShareRelayClient::Answer> sendFile(Relay relay, QString path);
    void setProgress(bool isBusy, const QString& status);

    const Runtime m_runtime;
    const std::shared_ptr<CommandRouting> m_routing;
    bool m_isShown = false;
    QString m_text;
    bool m_isBusy = false;
    QString m_status;
};

}
