#include "service-sim/Http.h"

#include <QJsonDocument>

namespace corvane::sim {

QJsonObject HttpRequest::json() const {
    return QJsonDocument::fromJson(body).object();
}

QString HttpRequest::queryItem(const QString& name) const {
    return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded);
}

std::optional<HttpRequest> HttpRequest::parse(const QByteArray& bytes) {
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    QByteArrayList lines = bytes.first(headEnd).split('\n');
    const QByteArrayList words = lines.takeFirst().split(' ');
    const QString target = QString::fromLatin1(words.value(1));

    HttpRequest request{.method = words.value(0), .path = target.section(u'?', 0, 0), .query = target.section(u'?', 1)};
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        request.headers[line.left(colon).toLower()] = line.mid(colon + 1).trimmed();
    }
    request.body = bytes.sliced(headEnd + 4);
    if (request.body.size() < request.headers.value("content-length").toLongLong())
        return std::nullopt;
    return request;
}

HttpReply HttpReply::json(const QJsonObject& object, int status) {
    return {.status = status, .body = QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

QByteArray HttpReply::toBytes() const {
    if (fault == Fault::drop || fault == Fault::silence)
        return {};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Simulated\r\nConnection: close\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!location.isEmpty())
        head += "Location: " + location + "\r\n";
    return head + "\r\n" + (fault == Fault::none ? body : body.first(body.size() / 2));
}

}
