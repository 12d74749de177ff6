#include "service-sim/ServiceSim.h"

#include <QJsonDocument>
#include <QSslServer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <stdexcept>

#include <sodium.h>

namespace corvane::sim {

namespace {

unsigned char* bytesOf(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

/// A copy with an array of its own, for a list that the server's thread goes on growing. Qt asks with a relaxed load
/// whether a list is still shared before it grows it in place, so a list that the test had just let go of could be
/// grown under the test's last reads of it.
template <typename List>
List unshared(const List& list) {
    return List(list.cbegin(), list.cend());
}

}

ServiceSim::ServiceSim(const QString& address)
    : m_authority(address), m_publicKey(crypto_sign_PUBLICKEYBYTES, 0), m_secretKey(crypto_sign_SECRETKEYBYTES, 0) {
    if (sodium_init() < 0 || !QTcpServer().listen(QHostAddress(address)))
        throw std::runtime_error("cannot serve on " + address.toStdString());
    crypto_sign_keypair(bytesOf(m_publicKey), bytesOf(m_secretKey));
    QByteArray key(32, 0);
    randombytes_buf(key.data(), std::size_t(key.size()));
    m_backend.applicationKey = QString::fromLatin1(key.toHex());

    // Not secure of its own accord: it is handed sockets that are encrypted already.
    m_root = new QWebSocketServer("service-sim", QWebSocketServer::NonSecureMode);
    m_root->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_root, &QObject::deleteLater);
    QObject::connect(m_root, &QWebSocketServer::newConnection, m_root,
                     [this] { adopt(m_root->nextPendingConnection()); });
    m_thread.start();
    onServerThread([&] {
        m_driverURL = "https://" + address + u':' + QString::number(listen(address, ServiceKind::driver));
        m_supportURL = "https://" + address + u':' + QString::number(listen(address, ServiceKind::support));
    });
}

ServiceSim::~ServiceSim() {
    dropSockets();
    m_thread.quit();
    m_thread.wait();
}

void ServiceSim::onServerThread(const std::function<void()>& job) {
    QMetaObject::invokeMethod(m_root, job, Qt::BlockingQueuedConnection);
}

quint16 ServiceSim::listen(const QString& address, ServiceKind service) {
    auto* server = new QSslServer(m_root);
    server->setSslConfiguration(m_authority.serverConfiguration());
    server->setHandshakeTimeout(60'000);
    QObject::connect(server, &QSslServer::pendingConnectionAvailable, server, [this, server, service] {
        QTcpSocket* socket = server->nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, server, [=, this] { serve(socket, service); });
        serve(socket, service);
    });
    server->listen(QHostAddress(address));
    return server->serverPort();
}

void ServiceSim::serve(QTcpSocket* socket, ServiceKind service) {
    // Left unread, for the web-socket server to find.
    auto request = HttpRequest::parse(socket->peek(socket->bytesAvailable()));
    if (!request)
        return;
    request->service = service;
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);

    const auto reply = answerOrUpgrade(*request);
    if (!reply) {
        QObject::disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_root->handleConnection(socket);
        return;
    }
    socket->write(reply->toBytes());
    if (reply->fault != HttpReply::Fault::silence && reply->fault != HttpReply::Fault::stall)
        socket->disconnectFromHost();
}

std::optional<HttpReply> ServiceSim::answerOrUpgrade(const HttpRequest& request) {
    const std::scoped_lock lock(m_mutex);
    m_requests.append(request);
    if (const auto script = m_scripts.find(request.path); script != m_scripts.end() && script->remaining > 0) {
        --script->remaining;
        return script->reply;
    }
    return m_backend.admitsSocket(request) ? std::nullopt : std::optional(m_backend.answer(request));
}

void ServiceSim::adopt(QWebSocket* socket) {
    socket->setParent(m_root);
    QObject::connect(socket, &QWebSocket::textMessageReceived, m_root, [this](const QString& text) {
        const std::scoped_lock lock(m_mutex);
        m_frames.append(text);
    });
    QObject::connect(socket, &QWebSocket::disconnected, m_root, [this, socket] {
        const std::scoped_lock lock(m_mutex);
        if (m_sockets.removeOne(socket))
            m_closeCodes.append(socket->closeCode());
        socket->deleteLater();
    });
    const std::scoped_lock lock(m_mutex);
    m_sockets.append(socket);
}

QByteArray ServiceSim::configurationText() const {
    const QStringList lines{"[services]",
                            "driver_url = " + m_driverURL,
                            "support_url = " + m_supportURL,
                            "web_site_url = " + m_driverURL,
                            "application_key = " + applicationKey(),
                            "update_public_key = " + updatePublicKey()};
    return lines.join(u'\n').toUtf8() + '\n';
}

QList<HttpRequest> ServiceSim::requests(const QString& path) const {
    const std::scoped_lock lock(m_mutex);
    QList<HttpRequest> found = unshared(m_requests);
    found.removeIf([&](const HttpRequest& request) { return !path.isEmpty() && request.path != path; });
    return found;
}

void ServiceSim::script(const QString& path, HttpReply reply, int times) {
    const std::scoped_lock lock(m_mutex);
    m_scripts[path] = {std::move(reply), times};
}

void ServiceSim::clearScripts() {
    const std::scoped_lock lock(m_mutex);
    m_scripts.clear();
}

void ServiceSim::setTerms(const QString& version, const QString& html) {
    const std::scoped_lock lock(m_mutex);
    m_backend.termsVersion = version;
    m_backend.termsHTML = html;
}

void ServiceSim::recordAcceptance(const QString& hwid, const QString& version) {
    const std::scoped_lock lock(m_mutex);
    m_backend.acceptedVersions[hwid] = version;
}

void ServiceSim::offerUpdate(const QString& version, const QByteArray& package) {
    const std::scoped_lock lock(m_mutex);
    m_backend.package = package;
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_detached(bytesOf(signature), nullptr, bytesOf(m_backend.package), quint64(package.size()),
                         bytesOf(m_secretKey));
    m_backend.feed = R"(<rss xmlns:corvane="urn:corvane:updates"><channel><item><corvane:version>)" + version.toUtf8() +
                     R"(</corvane:version><enclosure url=")" + m_driverURL.toUtf8() +
                     R"(/download/corvane.deb" length=")" + QByteArray::number(package.size()) +
                     R"(" corvane:signature=")" + signature.toBase64() + R"("/></item></channel></rss>)";
}

QStringList ServiceSim::accessCodes(const QString& status) const {
    const std::scoped_lock lock(m_mutex);
    QStringList codes = m_backend.accessCodes.keys();
    codes.removeIf([&](const QString& code) { return m_backend.accessCodes.value(code).status != status; });
    return codes;
}

void ServiceSim::setAccessCodeStatus(const QString& code, const QString& status) {
    const std::scoped_lock lock(m_mutex);
    m_backend.accessCodes[code].status = status;
}

void ServiceSim::expireTokens() {
    const std::scoped_lock lock(m_mutex);
    m_backend.tokens.clear();
}

void ServiceSim::sendFrame(const QJsonObject& frame) {
    sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void ServiceSim::sendText(const QString& text) {
    onServerThread([&] {
        for (QWebSocket* socket : std::as_const(m_sockets))
            socket->sendTextMessage(text);
    });
}

void ServiceSim::dropSockets() {
    onServerThread([this] {
        std::unique_lock lock(m_mutex);
        const QList<QWebSocket*> sockets = std::exchange(m_sockets, {});
        lock.unlock();
        for (QWebSocket* socket : sockets)
            socket->abort();
    });
}

int ServiceSim::openSocketCount() const {
    const std::scoped_lock lock(m_mutex);
    return int(m_sockets.size());
}

QStringList ServiceSim::frames() const {
    const std::scoped_lock lock(m_mutex);
    return unshared(m_frames);
}

QList<int> ServiceSim::closeCodes() const {
    const std::scoped_lock lock(m_mutex);
    return unshared(m_closeCodes);
}

}
