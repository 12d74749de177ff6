/*
 * Turns an answer into the bytes that go out, and adds up the memory a request takes. `toBytes()`
 * begins with exactly what `statusLine()` gives for the same status, and `HttpConnection` relies
 * on this when it has sent that line ahead and cuts its length off the front.
 */
#include "engine/http/HttpMessage.h"

#include "core/EnumNames.h"

namespace corvane {

namespace {

// Besides its name and value, a field takes a node of the map and the bookkeeping of two allocations: a header of
// many small fields takes many times its own size.
constexpr qsizetype bytesOfAField = 160;

constexpr EnumName<int> reasons[] = {
    {200, "OK"},
    {202, "Accepted"},
    {400, "Bad Request"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {413, "Payload Too Large"},
    {415, "Unsupported Media Type"},
    {422, "Unprocessable Entity"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
};

}

bool HttpRequest::keepsConnection() const {
    // A request of another version, or with none, ends the connection after its answer, whatever
    // its fields say.
    return version == "HTTP/1.1" && !fields.value("connection").toLower().contains("close");
}

qsizetype HttpRequest::bytesHeld() const {
    qsizetype held = method.capacity() + path.capacity() + version.capacity() + body.capacity();
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        held += bytesOfAField + field.key().capacity() + field.value().capacity();
    return held;
}

QByteArray HttpResponse::reason(int status) {
    return nameIn(reasons, status).toLatin1();
}

QByteArray HttpResponse::statusLine(int status) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
}

QByteArray HttpResponse::toBytes() const {
    QByteArray bytes = statusLine(status);
    if (!contentType.isEmpty())
        bytes += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (closesConnection)
        bytes += "Connection: close\r\n";
    bytes += "\r\n";
    // The length above is that of the whole body even when the body is left out, so a HEAD request
    // learns what GET would bring.
    return omitsBody ? bytes : bytes + body;
}

}
