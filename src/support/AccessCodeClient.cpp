#include "support/AccessCodeClient.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Json.h"
#include "core/Version.h"
#include "platform/HardwareUtils.h"

#include <QRandomGenerator>

namespace corvane {

namespace {

constexpr EnumName<AccessCodeStatus> statusNames[] = {
    {AccessCodeStatus::pending, "pending"}, {AccessCodeStatus::active, "active"},   {AccessCodeStatus::ended, "ended"},
    {AccessCodeStatus::expired, "expired"}, {AccessCodeStatus::unknown, "unknown"},
};

std::optional<AccessCodeStatusResponse> decodeStatus(const QByteArray& body) {
    JsonReader reader(Json::parse(body));
    const auto status = valueIn(statusNames, reader.required<QString>("status"));
    if (!status)
        return std::nullopt;
    return reader.result(AccessCodeStatusResponse{.status = *status,
                                                  .code = reader.required<QString>("code"),
                                                  .activatedAt = reader.optional<QString>("activated_at"),
                                                  .endedAt = reader.optional<QString>("ended_at"),
                                                  .supportAgent = reader.optional<QString>("support_agent")});
}

std::optional<AccessCodeClient::ValidateResponse> decodeValidation(const QByteArray& body) {
    JsonReader reader(Json::parse(body));
    return reader.result(AccessCodeClient::ValidateResponse{.ok = reader.required<bool>("ok"),
                                                            .sessionToken = reader.required<QString>("session_token"),
                                                            .sessionId = reader.required<qint64>("session_id"),
                                                            .ttlSeconds = reader.required<qint64>("ttl_seconds"),
                                                            .platform = reader.required<QString>("platform")});
}

}

QString toString(AccessCodeStatus status) {
    return nameIn(statusNames, status);
}

QString AccessCodeClient::generateCode() {
    return QString::number(QRandomGenerator::system()->bounded(qint64(10'000))).rightJustified(4, u'0');
}

QCoro::Task<Outcome> AccessCodeClient::registerCode(QString code) const {
    // The support service registers codes for this one platform name, which a Linux build sends too.
    const WebReply reply =
        co_await post(WebService::driver, "/app/driver/RegisterAccessCode.php", code, {{"platform", "Mac"}});
    co_return reply.isOK() ? Outcome::success() : Outcome::failure(reply.failure());
}

QCoro::Task<std::optional<AccessCodeStatusResponse>> AccessCodeClient::status(QString code) const {
    const QString path = compose("/app/driver/AccessCodeStatus.php?hwid={}&code={}",
                                 queryValue(m_hardware.getHardwareID()), queryValue(code));
    const WebReply reply = co_await m_web.send({.url = m_web.url(WebService::driver, path)});
    co_return reply.isOK() ? decodeStatus(reply.body) : std::nullopt;
}

QCoro::Task<AccessCodeClient::Validation> AccessCodeClient::validate(QString code) const {
    const WebReply reply = co_await post(WebService::support, "/api/support-code/validate", code,
                                         {{"appVersion", applicationVersion()}, {"osVersion", m_hardware.osVersion()}});
    if (!reply.isOK())
        co_return Validation{.error = reply.failure()};
    const auto response = decodeValidation(reply.body);
    if (!response)
        co_return Validation{.error = "The service's reply could not be read"};
    co_return response->ok ? Validation{.response = response} : Validation{.error = "The service refused the code"};
}

QCoro::Task<> AccessCodeClient::disconnect(QString code) const {
    co_await post(WebService::driver, "/app/driver/AccessCodeDisconnect.php", code, {});
}

QCoro::Task<WebReply> AccessCodeClient::post(WebService service, const QString& path, const QString& code,
                                             QJsonObject body) const {
    body["hwid"] = m_hardware.getHardwareID();
    body["code"] = code;
    return m_web.send({.method = "POST", .url = m_web.url(service, path), .body = body});
}

}
