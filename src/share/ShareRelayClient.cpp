/*
 * Turns a request for a shared printer into one HTTP POST and whatever comes back into an
 * `Answer`. `action` and `raw` hand over to the coroutines `sendAction` and `sendRaw`, which build
 * the address, refuse what cannot be sent and leave the exchange to `post`. There a reply with an
 * HTTP status goes through `describe`, and a missing one through `noAnswer`. Callers first get a
 * `Target` from `target` and, for an action, an `Action` from `relayAction`; either can be empty,
 * and then there is nothing to send.
 */
#include "share/ShareRelayClient.h"

#include "core/Completion.h"
#include "core/Compose.h"
#include "core/Json.h"
#include "core/Logger.h"
#include "core/Version.h"
#include "link/PrinterCommands.h"
#include "share/RelayAction.h"
#include "share/RelayProtocol.h"
#include "share/SharedEngines.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <cstring>
#include <memory>

namespace corvane {

namespace {

constexpr char module[] = "ShareRelay";
// Both limits span the whole exchange, as `post` waits for the end of the reply and not for its
// first byte.
constexpr Duration actionTimeout = 60s;
constexpr Duration rawTimeout = 90s;
constexpr char badAddress[] = "Bad share address.";
// Used twice, and the two must agree: the table gives its text, and `describe` sets `isUnderWay`
// by it.
constexpr char stillSending[] = "still-sending";

/// For a refusal that brings no message of its own.
constexpr struct {
    const char* code;
    const char* message;
} refusals[] = {
    {"controls-disabled", "This button is turned off for this printer on the computer that shares it."},
    {"forbidden", "Printer controls are only available on the local network."},
    {"unknown-printer", "That printer is not shared right now."},
    {"busy", "The printer is busy — try again in a moment."},
    {"not-connected", "The printer is not connected to the computer that shares it right now."},
    {"refused-setting-command", "Refused: the data would change printer settings."},
    {stillSending, "The computer that shares this printer is still sending it, and it may still print — check "
                   "whether the label came out before you send it again."},
};

// A code that the table lacks is shown as it came: "jammed" gives "The request failed (jammed).",
// and no code with status 502 gives "The request failed (HTTP 502)."
QString refusalText(const QString& code, int status) {
    for (const auto& refusal : refusals) {
        if (code == refusal.code)
            return refusal.message;
    }
    return compose("The request failed ({}).", code.isEmpty() ? compose("HTTP {}", status) : code);
}

/// A request body that cannot be rewound. Given one that can, Qt posts it again when a connection ends without an
/// answer, and the label could come out twice.
class OneShotBody final : public QIODevice {
public:
    // Without `Unbuffered`, QIODevice would read ahead into a buffer of its own, and `m_read`
    // would count bytes that nobody has taken yet.
    explicit OneShotBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(ReadOnly | Unbuffered); }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override { return m_bytes.size() - m_read; }
    // Qt rewinds a body before it posts it again. That succeeds here only while nothing has been
    // read; afterwards the request ends in `ContentReSendError`.
    bool reset() override { return m_read == 0; }

private:
    qint64 readData(char* data, qint64 room) override {
        // Never more than what is left: of 100 bytes with 64 taken and room for 64, it copies 36,
        // and `m_read` ends at 100.
        const qint64 count = std::min(room, bytesAvailable());
        std::memcpy(data, m_bytes.constData() + m_read, static_cast<std::size_t>(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

    const QByteArray m_bytes;
    qint64 m_read = 0;
};

QNetworkRequest makeRequest(const QUrl& url, const char* contentType, qsizetype length) {
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", contentType);
    request.setRawHeader("Accept", "application/json");
    // Qt cannot learn the length of a sequential body from the device, so it is stated here and
    // has to match the bytes in the body.
    request.setHeader(QNetworkRequest::ContentLengthHeader, length);
    // Otherwise Qt would first copy a sequential body into a buffer that it can rewind, and
    // `OneShotBody` would no longer prevent a second post.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // A redirect is not followed, so the data goes only to the address built from the target. A
    // 3xx status reaches `describe` like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

using Answer = ShareRelayClient::Answer;

Answer failed(QString reason) {
    return {Outcome::failure(std::move(reason))};
}

Answer noAnswer(const QUrl& url, const QString& error) {
    const QString message = compose("The computer sharing this printer did not answer ({}).", error);
    Logger::warn(module, compose("{} → {}", url.path(), message));
    return failed(message);
}

// The flows take the clock by pointer, as it outlives them, so that they hold no reference parameter.
QCoro::Task<Answer> post(Clock* clock, QUrl url, QByteArray bytes, const char* contentType, Duration timeout) {
    // The order of these three matters. They are destroyed in reverse, so the reply goes before
    // the manager that made it and the body it reads from, also when the wait times out with the
    // request still running.
    OneShotBody body(std::move(bytes));
    QNetworkAccessManager session;
    session.setProxy(QNetworkProxy::NoProxy);
    const std::unique_ptr<QNetworkReply> reply(
        session.post(makeRequest(url, contentType, body.bytesAvailable()), &body));

    const Completion<> finished;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    QObject::connect(reply.get(), &QNetworkReply::finished, [finished] { finished.complete({}); });
    if (!co_await finished.wait(*clock, timeout))
        co_return noAnswer(url, "The request timed out");

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the attribute is unset, which `toInt` turns into 0.
    if (status == 0) {
        // As the body cannot be rewound, this error means that the connection ended and Qt wanted
        // to post once more.
        const bool wasCutOff = reply->error() == QNetworkReply::ContentReSendError;
        co_return noAnswer(url, wasCutOff ? "Connection closed" : reply->errorString());
    }

    // `reply->error()` is not consulted here: Qt sets it for 4xx and 5xx answers too, and their
    // bodies hold the refusal that `describe` reads.
    const Answer outcome = ShareRelayClient::describe(status, reply->readAll());
    Logger::info(module, compose("{} → {}: {}", url.path(),
                                 outcome.ok ? "ok" : (outcome.isUnderWay ? "still sending" : "failed"), outcome.text));
    co_return outcome;
}

QCoro::Task<Answer> sendAction(Clock* clock, ShareRelayClient::Target target, ShareRelayClient::Action action) {
    const auto address = ShareRelayClient::url(target, "action");
    if (!address)
        co_return failed(badAddress);
    co_return co_await post(clock, *address, ShareRelayClient::actionBody(action), "application/json", actionTimeout);
}

QCoro::Task<Answer> sendRaw(Clock* clock, ShareRelayClient::Target target, QByteArray data) {
    const auto address = ShareRelayClient::url(target, "raw");
    if (!address)
        co_return failed(badAddress);
    if (data.isEmpty())
        co_return failed("Nothing to print.");
    // Exactly `largestRaw` bytes still pass. Both checks come before `post`, so a refusal here
    // opens no connection.
    if (data.size() > RelayRoute::largestRaw)
        co_return failed("Raw data is larger than 8 MB.");
    co_return co_await post(clock, *address, std::move(data), "application/octet-stream", rawTimeout);
}

}

std::optional<ShareRelayClient::Target> ShareRelayClient::target(const SharedEngines& engines,
                                                                 const QString& deviceURI) {
    const auto info = engines.sharedEngineInfo(deviceURI);
    // The transport is a segment of the relay's path, so a share that names none cannot be
    // addressed.
    if (!info || info->isLocalHost() || !info->transportKey)
        return std::nullopt;
    return Target{info->host, info->port, info->serial, *info->transportKey};
}

std::optional<ShareRelayClient::Action> ShareRelayClient::relayAction(const QString& command) {
    // The blank after a comma is optional.
    const auto spelling = [](QString text) { return text.replace(", ", ","); };
    const QString words = command.trimmed().toUpper();
    // Only the command is upper-cased, not the rows, so a row has to be spelled in capitals to
    // match. Blanks after commas go on both sides: "x 1, 2" and "X 1,2" both become "X 1,2".
    for (const auto& row : RelayAction::calibrateModes) {
        if (spelling(words) == spelling(row.command))
            return Action{RelayAction::calibrate, row.mode};
    }
    if (words == RelayAction::printConfigCommand)
        return Action{.name = RelayAction::printConfig};
    // Compared exactly as it came, not by `words`: trimming or upper-casing could alter the
    // sequence.
    if (command == identifyPrinterSequence())
        return Action{.name = RelayAction::identify};
    return std::nullopt;
}

QCoro::Task<ShareRelayClient::Answer> ShareRelayClient::action(Clock& clock, Target target, Action action) {
    return sendAction(&clock, std::move(target), std::move(action));
}

QCoro::Task<ShareRelayClient::Answer> ShareRelayClient::raw(Clock& clock, Target target, QByteArray data) {
    return sendRaw(&clock, std::move(target), std::move(data));
}

std::optional<QUrl> ShareRelayClient::url(const Target& target, const QString& lastSegment) {
    const QUrl address(compose("http://{}/vel/v1/printers/{}/{}/{}", authority(target.host, target.port), target.serial,
                               target.transport, lastSegment),
                       QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return std::nullopt;
    return address;
}

QByteArray ShareRelayClient::actionBody(const Action& action) {
    // The host's engine logs the client by this name, as it always has; it is what the peers expect, not this system's.
    QJsonObject body{{"action", action.name},
                     {"client", QJsonObject{{"app", "Corvane-Mac"}, {"version", applicationVersion()}}}};
    if (action.mode)
        body.insert("mode", *action.mode);
    return Json::serialize(body);
}

Answer ShareRelayClient::describe(int status, const QByteArray& body) {
    const QJsonObject reply = Json::parse(body).toObject();
    // Looked at before the status: a reply without `ok`, such as an error page from some other
    // server, did not come from the relay, whatever its status.
    const auto saysOK = Json::as<bool>(reply.value("ok"));
    if (!saysOK)
        return failed(
            "The computer sharing this printer has no printer-control service (it may need an Corvane update).");

    const QString message = reply.value("message").toString();
    // Both have to agree. `ok` true with status 500 is still a failure and, without message or
    // code, reads "The request failed (HTTP 500)."
    if (*saysOK && status >= 200 && status <= 299)
        return {Outcome::success(message.isEmpty() ? "Sent to the printer." : message)};
    const QString code = reply.value("code").toString();
    const QString reason = message.isEmpty() ? refusalText(code, status) : message;
    // Taken and not finished: it may still print, so it is not told as a failure.
    return {Outcome::failure(reason), code == stillSending};
}

}
