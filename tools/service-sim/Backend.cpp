#include "service-sim/Backend.h"

#include <QCryptographicHash>
#include <QUuid>

namespace corvane::sim {

namespace {

HttpReply acknowledge(Backend&, const HttpRequest&) {
    return HttpReply::json({{"ok", true}});
}

HttpReply appVersion(Backend& backend, const HttpRequest&) {
    return HttpReply::json({{"TermsVersion", backend.termsVersion}});
}

HttpReply agreement(Backend& backend, const HttpRequest&) {
    const QByteArray digest = QCryptographicHash::hash(backend.termsHTML.toUtf8(), QCryptographicHash::Sha256);
    return HttpReply::json({{"Version", backend.termsVersion},
                            {"Html", backend.termsHTML},
                            {"Sha256", QString::fromLatin1(digest.toHex().toUpper())}});
}

HttpReply legacyAgreement(Backend& backend, const HttpRequest&) {
    return {.body = backend.termsHTML.toUtf8()};
}

HttpReply acceptedVersion(Backend& backend, const HttpRequest& request) {
    return HttpReply::json({{"Version", backend.acceptedVersions.value(request.queryItem("HWID"), "None")}});
}

HttpReply acceptTerms(Backend& backend, const HttpRequest& request) {
    const QJsonObject body = request.json();
    backend.acceptedVersions[body["HWID"].toString()] = body["AppVersion"].toString();
    return acknowledge(backend, request);
}

HttpReply feed(Backend& backend, const HttpRequest&) {
    return {.body = backend.feed};
}

HttpReply package(Backend& backend, const HttpRequest&) {
    return {.body = backend.package};
}

/// The code that the request names, if that computer registered it.
AccessCode* findCode(Backend& backend, const QString& hwid, const QString& code) {
    const auto found = backend.accessCodes.find(code);
    return found != backend.accessCodes.end() && found->hwid == hwid ? &*found : nullptr;
}

AccessCode* findCode(Backend& backend, const QJsonObject& body) {
    return findCode(backend, body["hwid"].toString(), body["code"].toString());
}

HttpReply registerCode(Backend& backend, const HttpRequest& request) {
    const QJsonObject body = request.json();
    backend.accessCodes[body["code"].toString()] = {.hwid = body["hwid"].toString(),
                                                    .sessionId = ++backend.lastSessionId};
    return acknowledge(backend, request);
}

HttpReply codeStatus(Backend& backend, const HttpRequest& request) {
    const QString code = request.queryItem("code");
    const AccessCode* known = findCode(backend, request.queryItem("hwid"), code);
    const QString status = known ? known->status : "unknown";
    return HttpReply::json({{"status", status},
                            {"code", code},
                            {"support_agent", status == "active" ? QJsonValue("Simulated Agent") : QJsonValue()}});
}

HttpReply disconnectCode(Backend& backend, const HttpRequest& request) {
    if (AccessCode* known = findCode(backend, request.json()))
        known->status = "ended";
    return acknowledge(backend, request);
}

HttpReply validateCode(Backend& backend, const HttpRequest& request) {
    const AccessCode* known = findCode(backend, request.json());
    if (!known || known->status != "active")
        return HttpReply::json({{"ok", false}}, 403);
    // With characters that have to be encoded in a query.
    const QString token = QUuid::createUuid().toString(QUuid::Id128) + "&=";
    backend.tokens.insert(token);
    return HttpReply::json({{"ok", true},
                            {"session_token", token},
                            {"session_id", known->sessionId},
                            {"ttl_seconds", 3600},
                            {"platform", "Mac"}});
}

struct Route {
    ServiceKind service;
    const char* method;
    const char* path;
    HttpReply (*handler)(Backend&, const HttpRequest&);
    bool needsKey = true;
};

using enum ServiceKind;

constexpr Route routes[] = {
    {driver, "GET", "/app/MacAppVersion.php", appVersion},
    {driver, "GET", "/terms/GetAgreement.php", agreement},
    {driver, "GET", "/terms/MacTermsGetVersion.php", acceptedVersion},
    {driver, "POST", "/terms/MacTermsAccept.php", acceptTerms},
    {driver, "PUT", "/app/SavePrinter.php", acknowledge},
    {driver, "GET", "/app/driver/mac/MacAppcast.php", feed},
    {driver, "POST", "/app/driver/mac/MacUpdateLog.php", acknowledge},
    {driver, "POST", "/app/driver/RegisterAccessCode.php", registerCode},
    {driver, "GET", "/app/driver/AccessCodeStatus.php", codeStatus},
    {driver, "POST", "/app/driver/AccessCodeDisconnect.php", disconnectCode},
    {driver, "GET", "/app/driver/drv_app_agreement.html", legacyAgreement, false},
    {driver, "GET", "/download/corvane.deb", package, false},
    {support, "POST", "/api/support-code/validate", validateCode},
    {support, "POST", "/api/crashes", acknowledge},
    {support, "POST", "/api/heartbeat", acknowledge},
};

}

HttpReply Backend::answer(const HttpRequest& request) {
    for (const Route& route : routes) {
        if (route.service != request.service || request.path != route.path)
            continue;
        if (request.method != route.method)
            return {.status = 405};
        if (route.needsKey && request.headers.value("appkey") != applicationKey.toUtf8())
            return {.status = 403};
        if (request.method != "GET" && request.headers.value("content-type") != "application/json")
            return {.status = 415};
        return route.handler(*this, request);
    }
    return {.status = request.path == "/ws/client" ? 403 : 404};
}

bool Backend::admitsSocket(const HttpRequest& request) const {
    return request.service == support && request.path == "/ws/client" && tokens.contains(request.queryItem("token"));
}

}
