/*
 * Handles pairing and the serial profile of a Classic device. Both need an answer from a client,
 * so `ask` calls it without blocking and the D-Bus call that started it all is answered from the
 * callback. A connection is a socket pair: the profile's owner gets one end, and `pump` moves
 * bytes between the other end and the printer's session. `closeLink` undoes it, whichever side
 * ends it.
 */
#include "printer-sim/bluez/ClassicDevice.h"

#include "printer-sim/bluez/Adapter.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>

#include <sys/socket.h>
#include <unistd.h>

namespace corvane::sim::bluez {

namespace {

constexpr quint32 deviceClass = 0x040690; // Rendering; imaging; printer with a display.
constexpr qsizetype readSize = 65536;

}

// Only the descriptor needs closing by hand; the base's members take care of the timers and the
// session.
ClassicDevice::~ClassicDevice() {
    if (m_socket >= 0)
        ::close(m_socket);
}

ObjectTree::Object ClassicDevice::describe() {
    return {.properties = {{"Class", deviceClass}, {"UUIDs", QStringList{serialPortUuid}}},
            .methods = {{"Pair", std::bind_front(&ClassicDevice::pair, this)},
                        {"CancelPairing", [this](const QDBusMessage& call) { m_objects.reply(call); }},
                        {"ConnectProfile", std::bind_front(&ClassicDevice::connectProfile, this)},
                        {"DisconnectProfile", std::bind_front(&ClassicDevice::disconnectProfile, this)}}};
}

void ClassicDevice::ask(const ClientObject& callee, const char* interface, const char* method,
                        const QVariantList& moreArguments, std::function<void(const QDBusMessage&)> answered) {
    QDBusMessage question = QDBusMessage::createMethodCall(callee.client, callee.path, interface, method);
    // The device's path goes first, so NewConnection gets the path, the descriptor and the
    // options, in that order.
    question.setArguments(QVariantList{QVariant::fromValue(QDBusObjectPath(path))} + moreArguments);
    // Owned by the device, so an answer that comes after its destruction is dropped. If the client
    // returns an error or has gone, `answered` still runs, with an error message; callers that
    // care look at its type.
    auto* watcher = new QDBusPendingCallWatcher(m_objects.connection().asyncCall(question), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        answered(watcher->reply());
    });
}

void ClassicDevice::pair(const QDBusMessage& call) {
    if (has("Paired"))
        return m_objects.fail(call, "AlreadyExists");
    if (!isReachable())
        return m_objects.fail(call, "ConnectionAttemptFailed", "Page Timeout");
    // The agent asked is that of the client which called Pair, not just any.
    authenticate(m_adapter.agentOf(call.service()), [this, call](const QString& error) {
        if (error.isEmpty())
            m_objects.reply(call);
        else
            m_objects.fail(call, error);
    });
}

void ClassicDevice::authenticate(const std::optional<ClientObject>& agent,
                                 std::function<void(const QString&)> finished) {
    // Here `finished` runs before this function returns; otherwise it runs when the agent has
    // answered.
    if (!agent)
        return finished("AuthenticationFailed");
    ask(*agent, "org.bluez.Agent1", "RequestPinCode", {}, [this, finished](const QDBusMessage& answer) {
        if (answer.type() != QDBusMessage::ReplyMessage)
            return finished("AuthenticationRejected");
        if (answer.arguments().value(0) != printer.identity().bluetoothPin)
            return finished("AuthenticationFailed");
        // Set before `finished`, so that the device is already paired when the caller gets its
        // reply.
        m_objects.set(path, "Paired", true);
        finished({});
    });
}

void ClassicDevice::connectProfile(const QDBusMessage& call) {
    const auto profile = m_adapter.serialProfile();
    if (!profile || call.arguments().value(0) != serialPortUuid)
        return m_objects.fail(call, "NotAvailable", "br-connection-profile-unavailable");
    if (hasLink())
        return m_objects.fail(call, "AlreadyConnected");
    if (!isReachable())
        return m_objects.fail(call, "Failed", "br-connection-page-timeout");
    int ends[2];
    // The pairing is checked first, so an unpaired device never creates descriptors that would
    // need closing.
    if (!has("Paired") || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return m_objects.fail(call, "Failed", "br-connection-refused");

    // Needed before the link opens, since `pump` reads from it.
    m_socket = ends[0];
    QDBusUnixFileDescriptor theirs;
    // Hands over ownership without duplicating. Once the message has gone, the client holds the
    // only copy of that end, and its closing it shows up in `pump`.
    theirs.giveFileDescriptor(ends[1]);
    openLink();
    ask(*profile, "org.bluez.Profile1", "NewConnection", {QVariant::fromValue(theirs), QVariantMap()},
        [this, call](const QDBusMessage& answer) {
            // The link is already up while the client decides, so a refusal has to take it down
            // again.
            if (answer.type() == QDBusMessage::ReplyMessage)
                return m_objects.reply(call);
            closeLink();
            m_objects.fail(call, "Failed", "br-connection-canceled");
        });
}

void ClassicDevice::disconnectProfile(const QDBusMessage& call) {
    const auto profile = m_adapter.serialProfile();
    if (!profile || !hasLink())
        return m_objects.fail(call, "NotConnected");
    // The link closes whatever the client answers, even an error.
    ask(*profile, "org.bluez.Profile1", "RequestDisconnection", {}, [this, call](const QDBusMessage&) {
        closeLink();
        m_objects.reply(call);
    });
}

void ClassicDevice::closeLink() {
    // Set to -1 at once: on a second call the number could belong to another file.
    if (m_socket >= 0)
        ::close(std::exchange(m_socket, -1));
    // Otherwise the next connection would begin with the rest of an old reply.
    m_unsent.clear();
    Device::closeLink();
}

void ClassicDevice::pump(Session& session) {
    // Takes no more than the printer has room for; the rest waits in the socket, and a client that
    // goes on sending is held up as by a real printer with a full buffer. With room for 100000
    // bytes, it reads at most 65536.
    if (const qsizetype room = std::min(session.room(), readSize); room > 0) {
        QByteArray bytes(room, Qt::Uninitialized);
        const ssize_t count = ::recv(m_socket, bytes.data(), size_t(room), MSG_DONTWAIT);
        // Zero means that the client has closed its end. It must return here, as `closeLink`
        // destroys `session`. A negative count, as when nothing is waiting, goes on to the
        // sending.
        if (count == 0)
            return closeLink();
        if (count > 0)
            session.write(bytes.first(count));
    }
    // More is read only when the last reply has gone out whole, which keeps the bytes in order.
    if (m_unsent.isEmpty())
        m_unsent = session.read();
    // The socket may take only part: of 10 bytes, if 4 are sent, 6 stay for the next call. A
    // failure counts as 0. MSG_NOSIGNAL keeps a client that has hung up from ending the process
    // with SIGPIPE.
    const ssize_t sent = ::send(m_socket, m_unsent.data(), size_t(m_unsent.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    m_unsent.remove(0, std::max<ssize_t>(sent, 0));
}

}
