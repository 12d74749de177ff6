/// The one Live Diagnostics session: the user's consents, the access code and what the service says of it, the stream
/// to support, and a transcript for the user. A registered session outlasts a restart. Main thread only.
///
/// The `ServiceSet` owns it. Making it starts nothing: that waits for its first use, by its window or by a window that
/// mirrors itself.
#pragma once

#include "support/AccessCodeClient.h"
#include "support/RemoteConsent.h"
#include "support/RemoteLogClient.h"
#include "support/RemoteUIActionHandler.h"
#include "support/SupportSnapshots.h"

namespace corvane {

struct SupportSession {
    /// From the moment that support confirms the code.
    enum class Stream { none, validating, started, refused };

    bool consentSendLogs = false;
    bool consentRemoteCommands = false;
    bool isGenerating = false;
    std::optional<QString> currentCode;
    AccessCodeStatus currentStatus = AccessCodeStatus::pending;
    std::optional<QString> supportAgent;
    std::optional<QString> lastError;
    Stream stream = Stream::none;
};

class RemoteTroubleshootingState : public QObject {
    Q_OBJECT

public:
    explicit RemoteTroubleshootingState(SupportServices services);

    RemoteConsent consent;

    /// Starts the transcript, and resumes a stored session. Only the first call does anything.
    void beginUse();

    /// Both web services have an address.
    [[nodiscard]] bool isAvailable() const;
    [[nodiscard]] const SupportSession& session() const { return m_session; }

    [[nodiscard]] bool canChangeConsents() const;
    void setConsents(bool sendLogs, bool remoteCommands);

    [[nodiscard]] bool canStart() const;
    QCoro::Task<> generateAccessCode();
    void disconnectSession();
    void revokeAutoApprove();

    /// The log's warnings, errors and milestones, and how the session went.
    [[nodiscard]] const QString& transcript() const { return m_transcript; }
    void clearTranscript();

signals:
    void changed();

private:
    void startPolling(const QString& code);
    QCoro::Task<> pollOnce(QString code);
    QCoro::Task<> startRemoteLogStream(QString code);
    QCoro::Task<std::optional<QString>> refreshToken(QString code) const;
    void closeByService();
    void giveUp();
    /// Whatever ends a session ends it here. Whatever was still on its way for it is dropped when it arrives.
    void endSession();
    void appendToTranscript(const LogLine& line);

    const SupportServices m_services;
    const AccessCodeClient m_accessCodes;
    const RemotePrinterCommandHandler m_printerCommands;
    const RemoteUIActionHandler m_uiActions;
    RemoteLogClient m_stream;
    std::optional<SupportSnapshots> m_snapshots;

    SupportSession m_session;
    QString m_transcript;
    Timer m_pollTimer;
    Logger::Subscription m_loggerSub;
};

}
