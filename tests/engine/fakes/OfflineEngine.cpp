/*
 * Drives the engine in memory: a request is handed straight to the server's answer(), as if its
 * HTTP had already been parsed, and the body of the reply is decoded back into an IPP message.
 */
#include "engine/fakes/OfflineEngine.h"

#include "core/Mac.h"
#include "link/LookupSnapshot.h"

namespace corvane::test {

namespace {

// A request left without a response makes value() throw here, so no test goes on with an empty
// message. The task is taken by value, which keeps it alive in this coroutine while it is awaited.
QCoro::Task<IppMessage> decoded(QCoro::Task<std::optional<HttpResponse>> answering) {
    const std::optional<HttpResponse> response = co_await std::move(answering);
    co_return IppMessage::decode(response.value().body).value().message;
}

}

void OfflineEngine::start() {
    server.startServing();
    settle();
}

void OfflineEngine::writeRegistry(const QByteArray& json) const {
    writeFile(LookupSnapshot::path(paths), json);
}

void OfflineEngine::onLink(const QString& ip, const QString& mac) {
    // The address is 10.0.0.10. A later call finds this same link in place and adds only its ARP
    // entry.
    const NetworkInterface link{.name = "eth1", .address = {0x0A00000A}, .mask = {0xFFFFFF00}, .mac = "02AABBCCDD11"};
    if (!platform.network.interfaces.contains(link))
        platform.network.interfaces.append(link);
    platform.network.arpTable.insert(ip, macKey(mac));
}

QCoro::Task<IppMessage> OfflineEngine::begin(const IppRequest& request, HttpClient client,
                                             const QByteArray& userAgent) {
    QMap<QByteArray, QByteArray> fields;
    if (!userAgent.isEmpty())
        fields.insert("user-agent", userAgent);
    return decoded(server.answer(
        {.method = "POST", .path = request.path(), .fields = fields, .body = request.body(), .client = client}));
}

IppMessage OfflineEngine::ask(const IppRequest& request, HttpClient client) {
    return await(begin(request, std::move(client)));
}

}
