/*
 * Builds an IPP message one attribute at a time and posts it over a new TCP connection to the
 * engine on this computer. The constructor writes the attributes that must lead, the chained
 * setters add more under the same operation tag, and sending wraps the encoded message and the
 * document in one HTTP request, then decodes what follows the reply's header.
 */
#include "ipp-client/IppRequest.h"

#include "engine/ipp/IppWriter.h"
#include "link/EngineURI.h"

#include <QTcpSocket>

#include <stdexcept>

namespace corvane {

namespace {

// Applies separately to connecting and to waiting for the close, so one send can block for up to
// 400 seconds.
constexpr int timeoutMs = 200'000;

}

IppRequest::IppRequest(ipp_op_t operation, const QString& queue) : m_path("/ipp/print/" + queue.toUtf8()) {
    ippSetOperation(m_message.get(), operation);
    ippSetRequestId(m_message.get(), 1);
    IppWriter out(m_message, IPP_TAG_OPERATION);
    // IPP wants the charset first and the natural language second, so both go in before a setter
    // can run.
    out.strings(IPP_TAG_CHARSET, "attributes-charset", {"utf-8"});
    out.strings(IPP_TAG_LANGUAGE, "attributes-natural-language", {"en"});
    out.uri("printer-uri", "ipp://localhost:6311/ipp/print/" + queue);
}

IppRequest& IppRequest::keywords(const char* name, const QStringList& values) {
    IppWriter(m_message, IPP_TAG_OPERATION).keywords(name, values);
    return *this;
}

IppRequest& IppRequest::integer(const char* name, int value) {
    IppWriter(m_message, IPP_TAG_OPERATION).integer(name, value);
    return *this;
}

IppRequest& IppRequest::boolean(const char* name, bool value) {
    IppWriter(m_message, IPP_TAG_OPERATION).boolean(name, value);
    return *this;
}

IppRequest& IppRequest::document(QByteArray bytes) {
    m_document = std::move(bytes);
    return *this;
}

QByteArray IppRequest::toBytes() const {
    const QByteArray content = body();
    return "POST " + m_path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Type: application/ipp\r\n" +
           "Content-Length: " + QByteArray::number(content.size()) + "\r\n\r\n" + content;
}

IppMessage IppRequest::send() const {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, EngineURI::port);
    if (!socket.waitForConnected(timeoutMs))
        throw std::runtime_error("no engine is listening");
    socket.write(toBytes());
    // The request asks for "Connection: close", so the peer hanging up marks the end of the
    // answer.
    socket.waitForDisconnected(timeoutMs);

    const QByteArray answer = socket.readAll();
    auto decoded = IppMessage::decode(answer.mid(answer.indexOf("\r\n\r\n") + 4));
    if (!decoded)
        throw std::runtime_error("no IPP answer: " + answer.left(80).toStdString());
    return std::move(decoded->message);
}

}
