/*
 * Settles one flag, whether the terms are accepted, by comparing two versions: the current one and
 * the one on record for this hardware ID. checkTerms() finds the current version, from the app
 * data and then from the agreement, asks for the recorded one and sets the flag through
 * setAccepted(), which tells listeners. acceptTerms() sends the current version and sets the flag
 * only once the service has agreed. Where no driver service is configured, both work with the
 * bundled notice and a user default alone.
 */
#include "services/AppState.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Workers.h"
#include "platform/HardwareUtils.h"
#include "services/BundledNotice.h"
#include "services/Console.h"
#include "services/Version.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <algorithm>

namespace corvane {

namespace {

// Keys under which earlier versions stored the terms. The terms service, below, accepts one platform name, "Mac",
// in its query and in an acceptance; a Linux build sends the same.
constexpr char cachedHTMLKey[] = "velmora.agreement.cachedHTML.Mac";
constexpr char cachedVersionKey[] = "velmora.agreement.cachedVersion.Mac";
constexpr char unreadableReply[] = "The reply could not be read";

QString sha256Hex(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}

AppState::AppState(Runtime runtime, const WebClient& web, const HardwareUtils& hardware)
    : m_runtime(runtime), m_web(web), m_hwid(hardware.getHardwareID()) {}

QUrl AppState::webSiteURL(const QString& path) const {
    return urlUnder(m_runtime.configuration.webSiteURL, path);
}

QCoro::Task<> AppState::checkTerms() {
    if (m_web.isConfigured(WebService::driver)) {
        setAccepted(co_await isAcceptedAtService());
    } else {
        m_agreementHTML = BundledNotice::html;
        // Equality, not order: once the notice goes from "1" to "2", a stored "1" no longer
        // matches and the user is asked again. A key that was never set does not match either.
        setAccepted(m_runtime.defaults.value(BundledNotice::acceptedVersionKey).toString() == BundledNotice::version);
    }
}

QCoro::Task<Outcome> AppState::acceptTerms() {
    if (m_web.isConfigured(WebService::driver))
        co_return co_await sendAcceptance();
    co_await remember(BundledNotice::acceptedVersionKey, BundledNotice::version);
    setAccepted(true);
    co_return Outcome::success();
}

QCoro::Task<Outcome> AppState::fetchLegacyAgreement() const {
    const WebReply reply = co_await m_web.send(
        {.url = webSiteURL(legacyAgreementPath), .timeout = 60s, .identity = WebRequest::Identity::none});
    if (!reply.isOK())
        co_return Outcome::failure(reply.failure());
    // Qt answers UTF-8 for a page that declares nothing, and none for an encoding that it does not
    // support. Only the latter falls back to Latin-1, which has a character for every byte.
    const auto declared = QStringDecoder::encodingForHtml(reply.body);
    co_return Outcome::success(QStringDecoder(declared.value_or(QStringDecoder::Latin1))(reply.body));
}

// Hands on the task of send() without being a coroutine itself, so the URL is built from the path
// before this call returns.
QCoro::Task<WebReply> AppState::get(QString path) const {
    return m_web.send({.url = m_web.url(WebService::driver, path),
                       .timeout = 5s,
                       .identity = WebRequest::Identity::appKeyAndVersion});
}

// Success means only that the reply was JSON. The version is taken just when TermsVersion is there
// and all the object's values are texts: with {"TermsVersion": "2.0", "Build": 7} the member keeps
// what it held. Callers therefore check m_appTermsVersion as well as the outcome.
QCoro::Task<Outcome> AppState::fetchAppData() {
    const WebReply reply = co_await get("/app/MacAppVersion.php");
    if (!reply.isOK())
        co_return Outcome::failure(reply.failure());
    const QJsonValue json = Json::parse(reply.body);
    if (json.isUndefined())
        co_return Outcome::failure(unreadableReply);

    const QJsonObject data = json.toObject();
    if (data.contains("TermsVersion") &&
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        std::all_of(data.begin(), data.end(), [](const QJsonValue& value) { return value.isString(); })) {
        m_appTermsVersion = data["TermsVersion"].toString();
        printLine("Fetched TermsVersion from server: " + *m_appTermsVersion);
    }
    co_return Outcome::success();
}

QCoro::Task<std::optional<AppState::Agreement>> AppState::fetchAgreementFromServer() const {
    const WebReply reply = co_await get("/terms/GetAgreement.php?platform=Mac");
    // The fields are read before the status is looked at; a failed request and a missing field
    // both end in none, and fetchAgreement() then turns to the cache.
    JsonReader reader(Json::parse(reply.body));
    const Agreement agreement{.html = reader.required<QString>("Html"), .version = reader.required<QString>("Version")};
    const auto digest = reader.required<QString>("Sha256");
    if (!reply.isOK() || !reader.isValid())
        co_return std::nullopt;
    // The digest covers the UTF-8 form of the decoded text, not the JSON around it. It is lowered
    // because toHex() writes small letters.
    if (sha256Hex(agreement.html) != digest.toLower()) {
        printLine("Agreement: SHA mismatch — rejecting server copy");
        co_return std::nullopt;
    }
    // A version with no components could not be ordered against the user's, so such a copy is
    // refused even if its digest is right.
    if (Version(agreement.version).components.empty())
        co_return std::nullopt;
    co_return agreement;
}

// Sets the text and its version together or clears both, so that they belong to each other. Only a
// server copy that passed its checks reaches the cache, which is read back without a second hash.
QCoro::Task<> AppState::fetchAgreement() {
    if (const auto agreement = co_await fetchAgreementFromServer()) {
        m_agreementHTML = agreement->html;
        m_agreementVersion = agreement->version;
        co_await remember(cachedHTMLKey, agreement->html);
        co_await remember(cachedVersionKey, agreement->version);
        printLine(compose("Agreement: served from DB, version {}, {} bytes (sha verified)", agreement->version,
                          agreement->html.toUtf8().size()));
        co_return;
    }

    const QVariant html = m_runtime.defaults.value(cachedHTMLKey);
    const QVariant version = m_runtime.defaults.value(cachedVersionKey);
    // Both are needed: a text without its version counts as no cache.
    if (html.isValid() && version.isValid()) {
        m_agreementHTML = html.toString();
        m_agreementVersion = version.toString();
        printLine("Agreement: DB unreachable — using last-good cache, version " + *m_agreementVersion);
    } else {
        m_agreementHTML = m_agreementVersion = std::nullopt;
        printLine("Agreement: no DB/cache — WebView will load the legacy URL");
    }
}

QCoro::Task<bool> AppState::isAcceptedAtService() {
    if (const Outcome appData = co_await fetchAppData(); !appData.ok) {
        printLine("Failed to fetch app data: " + appData.text);
        co_return false;
    }
    co_await fetchAgreement();
    // The agreement's version wins, even one from the cache, so that the version compared here,
    // and later sent by sendAcceptance(), is that of the text on show. With 2.0 from the agreement
    // and 2.1 from the app data, 2.0 counts.
    if (m_agreementVersion) {
        if (m_appTermsVersion && m_appTermsVersion != m_agreementVersion)
            printLine(compose("Agreement: version mismatch (GetAgreement={}, MacAppVersion={}) — trusting GetAgreement",
                              *m_agreementVersion, *m_appTermsVersion));
        m_appTermsVersion = m_agreementVersion;
    }
    // Still empty when the app data held no usable version and neither the server nor the cache
    // had an agreement.
    if (!m_appTermsVersion) {
        printLine("No TermsVersion available");
        co_return false;
    }

    // The body is read whatever the status: it may say "None" with any.
    const WebReply reply = co_await get("/terms/MacTermsGetVersion.php?HWID=" + m_hwid);
    const auto accepted = Json::as<QString>(Json::parse(reply.body)["Version"]);
    if (!accepted) {
        printLine("Failed to fetch user terms version: " + (reply.isOK() ? unreadableReply : reply.failure()));
        co_return false;
    }
    // Kept even when it is "None" or too old, since userTermsVersion() reports what the service
    // holds.
    m_userTermsVersion = accepted;
    // A newer acceptance covers the current terms: 2.1 on record passes for 2.0, 1.9 does not.
    // "None" is ruled out before it could be read as a version.
    co_return accepted != "None" && Version(*accepted) >= Version(*m_appTermsVersion);
}

QCoro::Task<Outcome> AppState::sendAcceptance() {
    // Usually left by checkTerms(). It is fetched again only when missing, so that accepting can
    // still work after a start without a network.
    if (!m_appTermsVersion) {
        if (const Outcome appData = co_await fetchAppData(); !appData.ok) {
            printLine("Accept: re-fetch of TermsVersion failed: " + appData.text);
            co_return appData;
        }
        if (!m_appTermsVersion)
            co_return Outcome::failure("The service did not name the current terms");
    }

    // A copy, so that the version sent, remembered and recorded is the same one even if the member
    // changes while the reply is awaited.
    const QString version = *m_appTermsVersion;
    const QJsonObject body{{"AppKey", m_runtime.configuration.applicationKey},
                           {"HWID", m_hwid},
                           {"AppVersion", version}, // Of the terms; the application's is in the header.
                           {"AcceptTime", iso8601(m_runtime.clock.now())},
                           {"Platform", "Mac"}};
    const WebReply reply = co_await m_web.send({.method = "POST",
                                                .url = m_web.url(WebService::driver, "/terms/MacTermsAccept.php"),
                                                .body = body,
                                                .timeout = 60s,
                                                .identity = WebRequest::Identity::appKeyAndVersion});
    // Nothing came back, so there is only the transport's error to report; a reply with a bad
    // status, below, may also have a body to print.
    if (!reply.arrived()) {
        printLine("Error sending terms acceptance: " + reply.error);
        co_return Outcome::failure(reply.error);
    }
    if (!reply.isOK()) {
        printLine(compose("Failed to accept terms: {}", reply.status));
        if (const auto text = reply.text())
            printLine("Body: " + *text);
        co_return Outcome::failure(reply.failure());
    }

    printLine("Terms accepted successfully");
    // First, because the printers that are installed as soon as the flag turns are reported with it.
    co_await remember(acceptedVersionKey, version);
    m_userTermsVersion = version;
    setAccepted(true);
    co_return Outcome::success();
}

// The lambda owns copies of the key and the value, as the parameters may be gone when the worker
// runs it. The defaults are held by reference and must outlive the task. Callers await it, so the
// value is set before their next step.
QCoro::Task<> AppState::remember(QString key, QString value) const {
    return onWorker([&defaults = m_runtime.defaults, key, value] { defaults.setValue(key, value); });
}

// Signals only a change. The flag begins false, so a first check that ends in false emits nothing.
void AppState::setAccepted(bool hasAccepted) {
    if (std::exchange(m_hasAcceptedTerms, hasAccepted) != hasAccepted)
        emit hasAcceptedTermsChanged(hasAccepted);
}

}
