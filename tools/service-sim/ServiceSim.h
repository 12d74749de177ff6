/// Stands in for the maker's two web services: two TLS ports, served by a thread of its own. It records every request,
/// can be scripted to fail, and lets its owner play the support agent. Usable from any thread.
#pragma once

#include "service-sim/Authority.h"
#include "service-sim/Backend.h"

#include <QThread>

#include <functional>
#include <limits>
#include <mutex>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace corvane::sim {

class ServiceSim {
public:
    /// Listens on two free ports of that address, or throws.
    explicit ServiceSim(const QString& address = "127.0.0.1");
    ~ServiceSim();
    Q_DISABLE_COPY_MOVE(ServiceSim)

    // --- What the product has to be told. The keys are new every time.

    [[nodiscard]] const Authority& authority() const { return m_authority; }
    [[nodiscard]] const QString& driverURL() const { return m_driverURL; }
    [[nodiscard]] const QString& supportURL() const { return m_supportURL; }
    [[nodiscard]] const QString& applicationKey() const { return m_backend.applicationKey; }
    [[nodiscard]] QString updatePublicKey() const { return QString::fromLatin1(m_publicKey.toBase64()); }

    /// All of that as a `corvane.conf`.
    [[nodiscard]] QByteArray configurationText() const;

    // --- Requests

    /// Those for that path, or all, oldest first. The opening of a web socket is one for "/ws/client".
    [[nodiscard]] QList<HttpRequest> requests(const QString& path = {}) const;

    /// Gives that reply to the next requests for the path, which then have no effect.
    void script(const QString& path, HttpReply reply, int times = std::numeric_limits<int>::max());
    void clearScripts();

    // --- Terms and updates

    void setTerms(const QString& version, const QString& html);
    void recordAcceptance(const QString& hwid, const QString& version);

    /// Signs the package and puts it in the feed. It is served as "/download/corvane.deb".
    void offerUpdate(const QString& version, const QByteArray& package);

    // --- The support agent

    /// The registered codes that have that status.
    [[nodiscard]] QStringList accessCodes(const QString& status = "pending") const;

    /// "active" confirms a code; "ended" and "expired" end its session, though its socket stays open.
    void setAccessCodeStatus(const QString& code, const QString& status);

    /// No new socket opens with a token that has been given out so far.
    void expireTokens();

    /// To every open socket.
    void sendFrame(const QJsonObject& frame);
    void sendText(const QString& text);

    /// Breaks every open socket off, as a lost connection does.
    void dropSockets();

    [[nodiscard]] int openSocketCount() const;

    /// The text frames received on all sockets, oldest first.
    [[nodiscard]] QStringList frames() const;

    /// One for each socket that the product has closed.
    [[nodiscard]] QList<int> closeCodes() const;

private:
    struct Script {
        HttpReply reply;
        int remaining = 0;
    };

    void onServerThread(const std::function<void()>& job);
    [[nodiscard]] quint16 listen(const QString& address, ServiceKind service);
    void serve(QTcpSocket* socket, ServiceKind service);
    [[nodiscard]] std::optional<HttpReply> answerOrUpgrade(const HttpRequest& request);
    void adopt(QWebSocket* socket);

    const Authority m_authority;
    QByteArray m_publicKey;
    QByteArray m_secretKey;
    QString m_driverURL;
    QString m_supportURL;

    mutable std::mutex m_mutex;
    Backend m_backend;
    QMap<QString, Script> m_scripts;
    QList<HttpRequest> m_requests;
    QList<QWebSocket*> m_sockets; // Changed and used on the server's thread only.
    QStringList m_frames;
    QList<int> m_closeCodes;

    QThread m_thread;
    QWebSocketServer* m_root; // Owns everything that lives on that thread.
};

}
