/*
 * Takes a support session from the user's consents to its end. A registered code is polled; once
 * the service calls it active, it is validated for a token, the log stream starts, and frames from
 * the stream go to the two handlers. The service's status, the stream giving up and the user can
 * each end a session, and these paths meet in `endSession`. A coroutine that changes `m_session`
 * takes the consent's session token before it waits and tests it afterwards, so that a late answer
 * can't alter a newer session.
 */
#include "support/RemoteTroubleshootingState.h"

#include "core/Compose.h"

#include <QDateTime>

namespace corvane {

namespace {

using Stream = SupportSession::Stream;
using enum LogLevel;

constexpr char module[] = "RemoteSupport";
constexpr char codeKey[] = "VelmoraLiveDiagCode";
constexpr char consentKey[] = "VelmoraLiveDiagConsent";
constexpr Duration pollPeriod = 5s;
constexpr qsizetype transcriptTailCap = 4000;

void log(LogLevel level, const QString& message) {
    Logger::log(level, LogCategory::support, module, message);
}

bool isForTranscript(const LogLine& line) {
    return line.level >= warn || line.meta.value("milestone") == u"1";
}

}

RemoteTroubleshootingState::RemoteTroubleshootingState(SupportServices services)
    : m_services(services),
      m_accessCodes(services.web, services.hardware),
      m_printerCommands(services, consent),
      m_uiActions(services, consent),
      m_stream(services.runtime.clock, services.web),
      m_pollTimer(services.runtime.clock) {
    connect(&m_stream, &RemoteLogClient::socketOpened, this, [this] { m_snapshots.emplace(m_services, consent); });
    connect(&m_stream, &RemoteLogClient::printerCommandReceived, this,
            [this](const QJsonObject& frame) { m_printerCommands.handle(frame); });
    connect(&m_stream, &RemoteLogClient::uiActionReceived, this,
            [this](const QJsonObject& frame) { m_uiActions.handle(frame); });
    connect(&m_stream, &RemoteLogClient::gaveUp, this, &RemoteTroubleshootingState::giveUp);
    connect(&consent, &RemoteConsent::autoApproveChanged, this, &RemoteTroubleshootingState::changed);

    connect(&services.mirrors.openSettingsSerial, &MirrorSignals::changed, this, &RemoteTroubleshootingState::beginUse);
    connect(&services.mirrors.openReconnectInfo, &MirrorSignals::changed, this, &RemoteTroubleshootingState::beginUse);
}

void RemoteTroubleshootingState::beginUse() {
    if (m_loggerSub)
        return;
    // A line may be logged off the main thread: `invokeMethod` runs the append at once on this
    // object's thread and queues it from another, which is why the line is captured as a copy.
    m_loggerSub = Logger::subscribe([this](const LogLine& line) {
        if (isForTranscript(line))
            QMetaObject::invokeMethod(this, [this, line] { appendToTranscript(line); });
    });

    // One stored flag restores both consents, as it is written only when both were given. Where a
    // web service has no address, the code stays stored but isn't polled.
    const UserDefaults& defaults = m_services.runtime.defaults;
    m_session.consentSendLogs = m_session.consentRemoteCommands = defaults.value(consentKey).toBool();
    if (const QString code = defaults.value(codeKey).toString(); !code.isEmpty() && isAvailable()) {
        log(info, compose("Found persisted Live Diagnostics code {}; checking if still active…", code));
        startPolling(code);
    }
    emit changed();
}

bool RemoteTroubleshootingState::isAvailable() const {
    return m_services.web.isConfigured(WebService::driver) && m_services.web.isConfigured(WebService::support);
}

// A code blocks changes even after the service has closed the session: `closeByService` keeps it,
// and `disconnectSession` clears it. `giveUp` drops the code itself, so a new start is possible at
// once.
bool RemoteTroubleshootingState::canChangeConsents() const {
    return isAvailable() && !m_session.currentCode && !m_session.isGenerating;
}

void RemoteTroubleshootingState::setConsents(bool sendLogs, bool remoteCommands) {
    if (canChangeConsents()) {
        m_session.consentSendLogs = sendLogs;
        m_session.consentRemoteCommands = remoteCommands;
    }
    // Emitted after a refusal as well, so a view that has already shown the click can return to
    // what is kept.
    emit changed();
}

bool RemoteTroubleshootingState::canStart() const {
    return canChangeConsents() && m_session.consentSendLogs && m_session.consentRemoteCommands;
}

QCoro::Task<> RemoteTroubleshootingState::generateAccessCode() {
    if (!canStart())
        co_return;
    // Set before the first wait, so that a second call fails `canStart` while the code is being
    // registered.
    m_session.isGenerating = true;
    m_session.lastError.reset();
    emit changed();

    const std::stop_token session = consent.session();
    const QString code = AccessCodeClient::generateCode();
    const Outcome registration = co_await m_accessCodes.registerCode(code);
    if (session.stop_requested())
        co_return;

    m_session.isGenerating = false;
    if (registration.ok) {
        m_services.runtime.defaults.setValue(codeKey, code);
        m_services.runtime.defaults.setValue(consentKey, true);
        startPolling(code);
    } else {
        m_session.lastError = compose("Couldn't start a connection: {}. Please try again.", registration.text);
    }
    emit changed();
}

void RemoteTroubleshootingState::startPolling(const QString& code) {
    m_session.currentCode = code;
    m_session.currentStatus = AccessCodeStatus::pending;
    pollOnce(code);
    m_pollTimer.startRepeating(pollPeriod, pollPeriod, [this, code] { pollOnce(code); });
}

QCoro::Task<> RemoteTroubleshootingState::pollOnce(QString code) {
    const std::stop_token session = consent.session();
    const auto reply = co_await m_accessCodes.status(code);
    // Without an answer the state stays as it was, and the next tick tries again.
    if (!reply || session.stop_requested())
        co_return;

    m_session.currentStatus = reply->status;
    m_session.supportAgent = reply->supportAgent;
    // The test for `none` keeps polls from starting a second stream, since `startRemoteLogStream`
    // sets `validating` before it first waits. After a refusal the stream is `refused`, so polling
    // goes on but the code isn't validated again.
    if (reply->status != AccessCodeStatus::pending && reply->status != AccessCodeStatus::active)
        closeByService();
    else if (reply->status == AccessCodeStatus::active && m_session.stream == Stream::none)
        startRemoteLogStream(code);
    emit changed();
}

QCoro::Task<> RemoteTroubleshootingState::startRemoteLogStream(QString code) {
    m_session.stream = Stream::validating;
    log(info, compose("Support confirmed code {}; validating + opening stream.", code));
    const std::stop_token session = consent.session();
    const AccessCodeClient::Validation validation = co_await m_accessCodes.validate(code);
    if (session.stop_requested())
        co_return;

    if (const auto& granted = validation.response) {
        m_session.stream = Stream::started;
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        m_stream.start(granted->sessionToken, granted->sessionId, [this, code] { return refreshToken(code); });
        log(info, compose("Streaming logs to support — session {}, ttl {}s.", granted->sessionId, granted->ttlSeconds));
        m_transcript += compose("\n— Connected to support (session {}) —\n", granted->sessionId);
    } else {
        m_session.stream = Stream::refused;
        log(error, compose("Could not validate code {}: {}", code, validation.error));
        m_transcript += compose("\n⚠️ Couldn't connect to support: {}\n", validation.error);
    }
    emit changed();
}

// Leaves the session as it is on failure; ending it is up to the stream's `gaveUp`. The code comes
// by value, since the task outlives the call of the lambda that makes it.
QCoro::Task<std::optional<QString>> RemoteTroubleshootingState::refreshToken(QString code) const {
    const AccessCodeClient::Validation validation = co_await m_accessCodes.validate(code);
    if (!validation.response) {
        log(warn, compose("Token refresh failed: {}. Session may have been ended server-side — disconnect + regenerate "
                          "to recover.",
                          validation.error));
        co_return std::nullopt;
    }
    log(info, compose("Token auto-refreshed mid-session (new ttl {}s).", validation.response->ttlSeconds));
    co_return validation.response->sessionToken;
}

void RemoteTroubleshootingState::closeByService() {
    // Read first, as `endSession` resets the stream. A code that lapses while still pending leaves
    // no note in the transcript.
    const bool wasConfirmed = m_session.stream != Stream::none;
    endSession();
    if (wasConfirmed) {
        const QString status = toString(m_session.currentStatus);
        log(info, compose("Streaming stopped (status={}).", status));
        m_transcript += compose("\n— Sharing stopped ({}) —\n", status);
    }
}

void RemoteTroubleshootingState::giveUp() {
    log(info, "Live Diagnostics ended — server no longer accepting this session.");
    m_transcript += "\n— Session ended (server-side); start a new connection if you still need help —\n";
    endSession();
    m_session.currentCode.reset();
    m_session.currentStatus = AccessCodeStatus::ended;
    m_session.supportAgent.reset();
    emit changed();
}

void RemoteTroubleshootingState::disconnectSession() {
    // The copy keeps what the calls below wipe: whether there was a stream to speak of, and the
    // code that the service is told of at the end.
    const SupportSession ended = m_session;
    endSession();
    if (ended.stream != Stream::none) {
        log(info, "User clicked Disconnect.");
        m_transcript += "\n— You stopped sharing; ready to start a new connection —\n";
    }
    m_session = {};

    MirroredStates& mirrors = m_services.mirrors;
    mirrors.openSettingsSerial.clear();
    mirrors.openReconnectInfo.clear();
    mirrors.openReconnectUIState.clear();
    mirrors.openStaticDHCPUIState.clear();
    mirrors.openPingTabUIState.clear();
    mirrors.openSubsheetsUIState.clear();
    mirrors.openFirmwareUploadUIState.clear();

    if (ended.currentCode)
        m_accessCodes.disconnect(*ended.currentCode);
    emit changed();
}

// Leaves the code, the status and the consents in `m_session` to the callers, which differ in what
// they keep. With the stored keys gone, a restart resumes nothing.
void RemoteTroubleshootingState::endSession() {
    m_pollTimer.stop();
    m_stream.stop();
    m_snapshots.reset();
    m_session.stream = Stream::none;
    consent.endSession();
    m_services.runtime.defaults.remove(codeKey);
    m_services.runtime.defaults.remove(consentKey);
}

// Needs no `changed` of its own: the constructor forwards the consent's signal.
void RemoteTroubleshootingState::revokeAutoApprove() {
    consent.setAutoApproveCommands(false);
    Logger::info(module, "Auto-approve revoked by user; subsequent commands will prompt.");
}

void RemoteTroubleshootingState::clearTranscript() {
    m_transcript.clear();
    log(info, "User cleared the transcript view.");
    emit changed();
}

// Must not log a warning itself, since that would come back here through the subscription.
void RemoteTroubleshootingState::appendToTranscript(const LogLine& line) {
    const QString time = toDateTime(m_services.runtime.clock.now()).toLocalTime().toString("HH:mm:ss");
    m_transcript +=
        compose("{}  {}  [{}]  {}\n", time, toString(line.level).leftJustified(5), line.module, line.message);

    // Counts line breaks rather than records: with 4002 of them, the loop steps past two and the
    // removal leaves 4000. At or below the cap, `start` stays 0 and nothing goes. Session notes
    // are added elsewhere without trimming, so the text may exceed the cap until the next line
    // arrives.
    qsizetype start = 0;
    for (qsizetype surplus = m_transcript.count(u'\n') - transcriptTailCap; surplus > 0; --surplus)
        start = m_transcript.indexOf(u'\n', start) + 1;
    m_transcript.remove(0, start);
    emit changed();
}

}
