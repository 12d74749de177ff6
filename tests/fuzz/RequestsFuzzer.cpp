/// Feeds a whole engine, which serves one USB printer, what a client might send over one connection.
#include "engine/fakes/OfflineEngine.h"
#include "engine/http/HttpRequestParser.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace corvane;

namespace {

test::OfflineEngine& startEngine(int& argc, char** argv) {
    new QCoreApplication(argc, argv);
    Logger::setMinimumLevel(LogLevel::error);
    auto* engine = new test::OfflineEngine;
    engine->links.bus.plug("7731R00001U");
    engine->start();
    return *engine;
}

test::OfflineEngine* engine = nullptr;

void submit(HttpRequest request, bool isLocal) {
    request.client = isLocal ? engine->thisComputer() : engine->anotherComputer();
    auto answering = engine->server.answer(std::move(request));
    while (!answering.isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    const auto response = test::await(std::move(answering));
    if (response && response->contentType == "application/ipp" && response->body.size() < 60'000) {
        const auto reply = IppMessage::decode(response->body);
        if (!reply || reply->length != response->body.size())
            std::abort();
    }
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    engine = &startEngine(*argc, *argv);
    return 0;
}

// The first byte chooses the sender, the size of the pieces, and whether the rest is HTTP or only a request's body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const bool isLocal = data[0] & 1;
    if (data[0] & 2) {
        submit({.method = "POST", .path = "/ipp/print/7731R00001U/usb", .body = bytes}, isLocal);
        return 0;
    }

    HttpRequestParser parser;
    const qsizetype piece = 1 + (data[0] >> 2);
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        parser.feed(bytes.mid(at, piece));
        while (parser.stage() == HttpRequestParser::Stage::complete)
            submit(parser.takeRequest(), isLocal);
    }
    return 0;
}
