/// The web calls about the four-digit code that the user reads out to support. It keeps no state.
#pragma once

#include "core/Outcome.h"
#include "services/WebClient.h"

namespace corvane {

class HardwareUtils;

enum class AccessCodeStatus { pending, active, ended, expired, unknown };

[[nodiscard]] QString toString(AccessCodeStatus status);

struct AccessCodeStatusResponse {
    AccessCodeStatus status = AccessCodeStatus::pending;
    QString code;
    std::optional<QString> activatedAt;
    std::optional<QString> endedAt;
    std::optional<QString> supportAgent;
};

class AccessCodeClient {
public:
    struct ValidateResponse {
        bool ok = false;
        QString sessionToken;
        qint64 sessionId = 0;
        qint64 ttlSeconds = 0;
        QString platform;
    };

    struct Validation {
        std::optional<ValidateResponse> response; // Only one that says "ok".
        QString error;
    };

    AccessCodeClient(const WebClient& web, const HardwareUtils& hardware) : m_web(web), m_hardware(hardware) {}

    [[nodiscard]] static QString generateCode();

    QCoro::Task<Outcome> registerCode(QString code) const;
    /// Nothing after any failure.
    QCoro::Task<std::optional<AccessCodeStatusResponse>> status(QString code) const;
    /// Exchanges a code that support has confirmed for a token of the support stream.
    QCoro::Task<Validation> validate(QString code) const;
    QCoro::Task<> disconnect(QString code) const;

private:
    QCoro::Task<WebReply> post(WebService service, const QString& path, const QString& code, QJsonObject body) const;

    const WebClient& m_web;
    const HardwareUtils& m_hardware;
};

}
